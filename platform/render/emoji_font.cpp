#include "platform/render/emoji_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <mutex>

void* EmojiFont::Font() {
    if (_font || _failed) return _font;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "no emoji pictures, text init failed: %s", TTF_GetError());
        _failed = true;
        return nullptr;
    }
    // Colour bitmap fonts have one strike; any size gives it.
    _font = TTF_OpenFont(_path.c_str(), 109);
    if (!_font) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "emoji font %s missing (%s): pictures are drawn as shapes",
                    _path.c_str(), TTF_GetError());
        _failed = true;
    }
    return _font;
}

bool EmojiFont::Available() {
    return Font() != nullptr;
}

const PngImage* EmojiFont::Glyph(char32_t codePoint) {
    // Pictures are painted on helper threads too; the font and the kept glyphs are theirs one at a time.
    static std::mutex lock;
    const std::lock_guard hold(lock);
    if (auto it = _glyphs.find(codePoint); it != _glyphs.end())
        return it->second.width > 0 ? &it->second : nullptr;
    auto* font = static_cast<TTF_Font*>(Font());
    if (!font) return nullptr;
    PngImage& image = _glyphs[codePoint];
    if (!TTF_GlyphIsProvided32(font, codePoint)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "emoji font has no U+%04X", static_cast<unsigned>(codePoint));
        return nullptr;
    }
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
    if (!glyph) return nullptr;
    ++_renders;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyph);
    if (!rgba) return nullptr;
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
    return &image;
}

void EmojiFont::Close() {
    if (_font) TTF_CloseFont(static_cast<TTF_Font*>(_font));
    _font = nullptr;
    _failed = false;
}

void EmojiFont::UsePath(const std::string& path) {
    Close();
    _glyphs.clear();
    _path = path;
}
