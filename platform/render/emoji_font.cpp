#include "platform/render/emoji_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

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

// A face given back, for a thread that could not open one of its own.
std::condition_variable& FaceBack() {
    static std::condition_variable back;
    return back;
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
    // A glyph takes half a millisecond to draw: threads painting pictures ahead draw theirs side by side,
    // each with a face of its own, rather than one after another with one face.
    void* face = nullptr;
    bool opened = false;
    {
        std::unique_lock<std::mutex> kept(KeptLock());
        if (auto it = _glyphs.find(codePoint); it != _glyphs.end())
            return it->second.width > 0 ? &it->second : nullptr;
        if (!Font()) return nullptr;
        if (_spare.empty()) {
            kept.unlock();
            face = OpenFace();
            opened = face != nullptr;
            kept.lock();
            // Out of faces (no more files, say): wait for one another thread gives back.
            if (!face) FaceBack().wait(kept, [] { return !_spare.empty(); });
        }
        if (!face) {
            face = _spare.back();
            _spare.pop_back();
        }
    }
    PngImage image = Draw(static_cast<TTF_Font*>(face), codePoint);
    const std::lock_guard<std::mutex> kept(KeptLock());
    if (opened) _faces.push_back(face);
    _spare.push_back(face);
    FaceBack().notify_one();
    // Another thread may have drawn the same glyph meanwhile: the first one kept stays.
    auto [it, added] = _glyphs.try_emplace(codePoint, std::move(image));
    if (added && it->second.width > 0) ++_renders;
    return it->second.width > 0 ? &it->second : nullptr;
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
