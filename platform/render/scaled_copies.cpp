/*
 * Keeps stretched images of texture parts so that drawing the same size again needs no new
 * stretch. Get has SDL make the stretch at once; Stretched makes one with our own loops, and only
 * for a size that lasts. Both file their results in one map, under texture, source rectangle and
 * size, and share one byte budget and frame counter. EndFrame advances that counter and drops what
 * has gone unused, while Forget must run before a texture's address can be reused.
 */
#include "platform/render/scaled_copies.h"

#include <vector>

#include "platform/render/blender.h"
#include "platform/render/linear_stretch.h"
#include "platform/render/own_frame.h"
#include "platform/render/render_device.h"

SDL_Texture* ScaledCopies::Get(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int w,
                               int h) {
    if (!renderer || !texture || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return nullptr;
    const Key key{texture, src.x, src.y, src.w, src.h, w, h};
    if (auto it = _cache.find(key); it != _cache.end()) {
        it->second.lastUsed = _frame;
        return it->second.copy;
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    // The limit holds for all copies together, not for one: at 1280 x 720 a copy takes 3,686,400
    // bytes, so 27 fit into the 96 MiB and the 28th is refused.
    if (_bytes + bytes > kMaxBytes) return nullptr;
    Uint32 format = 0;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_GetTextureScaleMode(texture, &scale);
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    // A plain stretch (no tint, no blending) into the copy: SDL's own stretch, as its temporary gets.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &blend);
    // The neutral state has to be set before SdlTexture is called below, because what it returns
    // takes over the blend mode, colour and alpha of this texture.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    bool ok = SDL_SetRenderTarget(renderer, copy) == 0;
    if (ok) {
        const SDL_Rect whole{0, 0, w, h};
        ok = SDL_RenderCopy(renderer, RenderDevice::SdlTexture(texture), &src, &whole) == 0;
        SDL_RenderFlush(renderer);
    }
    std::vector<std::uint32_t> pixels;
    if (ok && RenderDevice::DrawsOwnFrame()) {
        // Our own loops blend the kept copy; a failed read leaves it to SDL.
        pixels.resize(static_cast<std::size_t>(w) * h);
        // Reads the current render target, so it must come before the old target is put back.
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
            pixels.clear();
    }
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetTextureBlendMode(texture, blend);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // The copy blends as its source does, but its pixels are untinted, so one copy serves every
    // tint.
    SDL_SetTextureBlendMode(copy, blend);
    SDL_SetTextureScaleMode(copy, scale);
    if (!pixels.empty()) RenderDevice::KeepPixels(copy, w, h, std::move(pixels));
    _cache[key] = Entry{copy, {}, bytes, _frame};
    _bytes += bytes;
    return copy;
}

const ScaledCopies::Own* ScaledCopies::Stretched(SDL_Texture* texture, const SDL_Rect& src, int w, int h,
                                                 const std::uint32_t* pixels, int pitch) {
    if (!texture || !pixels || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return nullptr;
    const Key key{texture, src.x, src.y, src.w, src.h, w, h};
    if (auto it = _cache.find(key); it != _cache.end()) {
        it->second.lastUsed = _frame;
        // An entry that holds SDL's stretch has no pixels of ours to hand out.
        return it->second.copy ? nullptr : &it->second.own;
    }
    // A size is kept from the second frame in a row that draws it: one that changes every frame (a zoom, a
    // tween, a text that counts) never is.
    const auto passing = _passing.find(key);
    // A size first drawn in frame 7 is noted as 7; drawn again in frame 8 it passes, since 7 + 1
    // is 8, but in frame 9 it starts over.
    if (passing == _passing.end() || passing->second + 1 != _frame) {
        if (passing != _passing.end())
            passing->second = _frame;
        else
            _passing.emplace(key, _frame);
        return nullptr;
    }
    _passing.erase(passing);
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    if (_bytes + bytes > kMaxBytes) return nullptr;
    // Map entries stay where they are as others come and go, so the returned pointer holds until
    // this entry is dropped.
    Entry& entry = _cache[key];
    entry.own.serial = OwnFrame::NewSerial();
    entry.own.pixels =
        LinearStretch(pixels + static_cast<std::ptrdiff_t>(src.y) * pitch + src.x, pitch, src.w, src.h, w, h)
            .Whole(Blender::Current());
    entry.bytes = bytes;
    entry.lastUsed = _frame;
    _bytes += bytes;
    return &entry.own;
}

void ScaledCopies::Drop(std::map<Key, Entry>::iterator it) {
    if (it->second.copy) RenderDevice::DestroyTexture(it->second.copy);
    _bytes -= it->second.bytes;
    _cache.erase(it);
}

void ScaledCopies::Forget(SDL_Texture* texture) {
    if (!texture) return;
    // The texture comes first in the key and the smallest integers follow, so this finds its first
    // entry and the rest follow in a row.
    auto it =
        _cache.lower_bound(Key{texture, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN});
    while (it != _cache.end() && std::get<0>(it->first) == texture) Drop(it++);
    auto passing =
        _passing.lower_bound(Key{texture, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN});
    while (passing != _passing.end() && std::get<0>(passing->first) == texture)
        passing = _passing.erase(passing);
}

void ScaledCopies::EndFrame(int frames) {
    ++_frame;
    // What was last drawn two frames ago no longer tells anything.
    std::erase_if(_passing, [](const auto& p) { return p.second + 1 < _frame; });
    for (auto it = _cache.begin(); it != _cache.end();) {
        // With 30 frames, a copy last used in frame 10 survives at 40 and goes at 41. The iterator
        // steps on before its entry is erased.
        if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(frames))
            Drop(it++);
        else
            ++it;
    }
}

void ScaledCopies::Clear() {
    while (!_cache.empty()) Drop(_cache.begin());
    _bytes = 0;
    _passing.clear();
}
