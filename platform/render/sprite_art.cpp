#include "platform/render/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

void DrawClipped(SDL_Texture* texture, int texW, int texH, const ScreenQuad& q, RenderColor tint,
                 ClipRegion clip, bool flipX, bool flipY, PixelRect area = {}) {
    if (area.IsEmpty()) area = PixelRect{0, 0, texW, texH};
    clip.x0 = std::clamp(clip.x0, 0.0f, 1.0f);
    clip.x1 = std::clamp(clip.x1, 0.0f, 1.0f);
    clip.y0 = std::clamp(clip.y0, 0.0f, 1.0f);
    clip.y1 = std::clamp(clip.y1, 0.0f, 1.0f);
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
    const float w = std::fabs(q.w), h = std::fabs(q.h);
    // Screen rectangle of the visible part, before rotation (y down: the top is 1 - y1).
    const SDL_FRect dst{q.cx - w / 2 + clip.x0 * w, q.cy - h / 2 + (1 - clip.y1) * h, (clip.x1 - clip.x0) * w,
                        (clip.y1 - clip.y0) * h};
    float sx0 = clip.x0, sx1 = clip.x1, sy0 = 1 - clip.y1, sy1 = 1 - clip.y0;
    // The texture is flipped after the source is cut, so a mirrored sprite cuts the mirrored part.
    if (flipX) {
        const float a = 1 - sx1, b = 1 - sx0;
        sx0 = a;
        sx1 = b;
    }
    if (flipY) {
        const float a = 1 - sy1, b = 1 - sy0;
        sy0 = a;
        sy1 = b;
    }
    const SDL_Rect src{area.x + static_cast<int>(std::lround(sx0 * area.w)),
                       area.y + static_cast<int>(std::lround(sy0 * area.h)),
                       std::max(1, static_cast<int>(std::lround((sx1 - sx0) * area.w))),
                       std::max(1, static_cast<int>(std::lround((sy1 - sy0) * area.h)))};
    const SDL_FPoint pivot{q.cx, q.cy};  // turn about the whole sprite's centre
    RenderDevice::DrawQuad(texture, src, dst, pivot, q.degrees, tint, flipX, flipY);
}

}  // namespace

int SpriteArt::BucketSide(float pixels) {
    // Steps of a quarter octave: a sprite that grows or shrinks is painted again only now and then, and
    // the drawn picture is never far from its own size.
    if (pixels <= 8) return 8;
    const float steps = std::ceil(std::log2(pixels) * 4 - 1e-4f);
    return std::min(kMaxSide, static_cast<int>(std::lround(std::exp2(steps / 4))));
}

SpriteArt::NameArt& SpriteArt::Lookup(const std::string& name) {
    auto it = _names.find(name);
    if (it == _names.end()) it = _names.emplace(name, NameArt{ArtTable::Builtin().Find(name), {}}).first;
    return it->second;
}

Picture* SpriteArt::PictureFor(const std::string& name, float w, float h, bool emblem) {
    NameArt& art = Lookup(name);
    if (!art.entry) return nullptr;
    const Size size{BucketSide(std::fabs(w)), BucketSide(std::fabs(h)), emblem};
    auto it = art.pictures.find(size);
    if (it == art.pictures.end()) {
        std::optional<PngImage> image =
            PlaceholderArt::Paint(name, std::get<0>(size), std::get<1>(size), emblem);
        if (!image) return nullptr;
        it = art.pictures.emplace(size, Kept{Picture::FromImage(std::move(*image)), _frame}).first;
    }
    it->second.lastUsed = _frame;
    return it->second.picture.get();
}

void SpriteArt::Draw(const std::string& collection, const std::string& name,
                     const std::shared_ptr<Picture>& picture, const ScreenQuad& quad, RenderColor tint,
                     ClipRegion clip, bool emblem, PixelRect source) {
    if (!RenderDevice::Native() || tint.a == 0 || quad.w == 0 || quad.h == 0) return;
    const bool flipX = quad.w < 0, flipY = quad.h < 0;
    if (picture) {
        if (SDL_Texture* t = picture->Texture()) {
            DrawClipped(t, picture->Width(), picture->Height(), quad, tint, clip, flipX, flipY, source);
            return;
        }
    }
    // A painted picture is flipped as a picture; nothing of it is text.
    if (Picture* painted = PictureFor(name, quad.w, quad.h, emblem)) {
        if (SDL_Texture* t = painted->Texture()) {
            DrawClipped(t, painted->Width(), painted->Height(), quad, tint, clip, flipX, flipY);
            return;
        }
    }
    const PlaceholderLook look = PlaceholderArt::For(collection, name);
    const RenderColor c{static_cast<std::uint8_t>(look.colour.r * tint.r / 255),
                        static_cast<std::uint8_t>(look.colour.g * tint.g / 255),
                        static_cast<std::uint8_t>(look.colour.b * tint.b / 255), tint.a};
    if (clip.IsFull() && look.shape == ShapeKind::kRect) {
        RenderDevice::FillShape(look.shape, quad.cx, quad.cy, std::fabs(quad.w), std::fabs(quad.h),
                                quad.degrees, c);
    } else if (SDL_Texture* t = RenderDevice::ShapeTexture(look.shape)) {
        DrawClipped(t, RenderDevice::kShapeSide, RenderDevice::kShapeSide, quad, c, clip, false, false);
    }
}

void SpriteArt::EndFrame(int frames) {
    ++_frame;
    for (auto& [name, art] : _names)
        for (auto it = art.pictures.begin(); it != art.pictures.end();) {
            if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(frames))
                it = art.pictures.erase(it);
            else
                ++it;
        }
}

std::size_t SpriteArt::CachedCount() {
    std::size_t n = 0;
    for (const auto& [name, art] : _names) n += art.pictures.size();
    return n;
}

void SpriteArt::Clear() {
    _names.clear();
}
