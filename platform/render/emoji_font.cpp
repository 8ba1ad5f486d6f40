#include "platform/render/emoji_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/render/font_lock.h"

namespace {

// The kept glyphs and the faces open; never held while a glyph is drawn.
std::mutex& KeptLock() {
    static std::mutex lock;
    return lock;
}

// A glyph kept or a face given back, for the threads waiting for one.
std::condition_variable& Changed() {
    static std::condition_variable changed;
    return changed;
}

// A glyph in RGBA; an empty picture when the face cannot draw it.
PngImage Draw(TTF_Font* face, char32_t codePoint) {
    PngImage image;
    if (!TTF_GlyphIsProvided32(face, codePoint)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "emoji font has no U+%04X", static_cast<unsigned>(codePoint));
        return image;
    }
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(face, codePoint, SDL_Color{255, 255, 255, 255});
    if (!glyph) return image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyph);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &image.rgba[static_cast<std::size_t>(y) * rgba->w * 4],
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

void* EmojiFont::OpenFace() {
    // Colour bitmap fonts have one strike; any size gives it.
    const std::lock_guard<std::mutex> faces(FontFaceLock());
    return TTF_OpenFont(_path.c_str(), 109);
}

void* EmojiFont::Font() {
    if (_font || _failed) return _font;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "no emoji pictures, text init failed: %s", TTF_GetError());
        _failed = true;
        return nullptr;
    }
    _font = OpenFace();
    if (!_font) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "emoji font %s missing (%s): pictures are drawn as shapes",
                    _path.c_str(), TTF_GetError());
        _failed = true;
        return nullptr;
    }
    _faces.push_back(_font);
    _spare.push_back(_font);
    return _font;
}

bool EmojiFont::Available() {
    const std::lock_guard<std::mutex> kept(KeptLock());
    return Font() != nullptr;
}

const PngImage* EmojiFont::Glyph(char32_t codePoint) {
    // A glyph takes half a millisecond to draw: threads painting pictures ahead draw different glyphs side
    // by side, each with a face of its own; one that asks for a glyph another is drawing waits for it.
    void* face = nullptr;
    bool opened = false;
    {
        std::unique_lock<std::mutex> kept(KeptLock());
        for (;;) {
            if (auto it = _glyphs.find(codePoint); it != _glyphs.end())
                return it->second.width > 0 ? &it->second : nullptr;
            if (!Font()) return nullptr;
            if (std::find(_drawing.begin(), _drawing.end(), codePoint) == _drawing.end()) break;
            Changed().wait(kept);
        }
        _drawing.push_back(codePoint);
        if (_spare.empty()) {
            kept.unlock();
            face = OpenFace();
            opened = face != nullptr;
            kept.lock();
            // Out of faces (no more files, say): wait for one another thread gives back.
            if (!face) Changed().wait(kept, [] { return !_spare.empty(); });
        }
        if (!face) {
            face = _spare.back();
            _spare.pop_back();
        }
    }
    PngImage image = Draw(static_cast<TTF_Font*>(face), codePoint);
    const std::lock_guard<std::mutex> kept(KeptLock());
    if (image.width > 0) ++_renders;
    if (opened) _faces.push_back(face);
    _spare.push_back(face);
    _drawing.erase(std::find(_drawing.begin(), _drawing.end(), codePoint));
    const PngImage& glyph = _glyphs.emplace(codePoint, std::move(image)).first->second;
    Changed().notify_all();
    return glyph.width > 0 ? &glyph : nullptr;
}

void EmojiFont::Close() {
    const std::lock_guard<std::mutex> kept(KeptLock());
    {
        const std::lock_guard<std::mutex> faces(FontFaceLock());
        for (void* face : _faces) TTF_CloseFont(static_cast<TTF_Font*>(face));
    }
    _faces.clear();
    _spare.clear();
    _font = nullptr;
    _failed = false;
}

void EmojiFont::UsePath(const std::string& path) {
    Close();
    const std::lock_guard<std::mutex> kept(KeptLock());
    _glyphs.clear();
    _path = path;
}
