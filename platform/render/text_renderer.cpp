#include "platform/render/text_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/render/render_device.h"

void* TextRenderer::Font(int pixelSize) {
    if (_fontFailed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "text init failed: %s", TTF_GetError());
        _fontFailed = true;
        return nullptr;
    }
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return it->second;
    // Every size reads the one file, read once: glyphs loaded from memory cost no seek and read calls.
    static const std::vector<char> file = [] {
        std::ifstream in(kFontPath, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    TTF_Font* font =
        file.empty()
            ? TTF_OpenFont(kFontPath, pixelSize)
            : TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, pixelSize);
    // Measuring opens fonts without a renderer, whose closing would free them: close them at exit.
    static const bool closedAtExit = std::atexit(CloseFonts) == 0;
    (void)closedAtExit;
    if (!font) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "cannot open %s: %s", kFontPath, TTF_GetError());
        _fontFailed = true;
        return nullptr;
    }
    _fonts[pixelSize] = font;
    return font;
}

TextRenderer::Block TextRenderer::Get(const std::string& text, int pixelSize, TextAlign align,
                                      int wrapWidth) {
    SDL_Renderer* renderer = RenderDevice::Native();
    if (text.empty() || !renderer) return {};
    pixelSize = std::clamp(pixelSize, 4, 400);
    wrapWidth = std::max(wrapWidth, 0);
    Key key{text, pixelSize, static_cast<int>(align), wrapWidth};
    auto it = _cache.find(key);
    if (it != _cache.end()) {
        it->second.lastUsed = _frame;
        return it->second.block;
    }
    auto* font = static_cast<TTF_Font*>(Font(pixelSize));
    if (!font) return {};
    TTF_SetFontWrappedAlign(font, align == TextAlign::kLeft     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::kCenter ? TTF_WRAPPED_ALIGN_CENTER
                                                                : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapWidth);
    Block block;
    if (surface) {
        SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? surface
                                : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb)
            block.texture = RenderDevice::MakeTexture(
                argb->w, argb->h, static_cast<const std::uint32_t*>(argb->pixels), argb->pitch / 4);
        block.width = surface->w;
        block.height = surface->h;
        if (argb != surface) SDL_FreeSurface(argb);
        SDL_FreeSurface(surface);
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "cannot draw text: %s", TTF_GetError());
    }
    _cache[key] = Entry{block, _frame};
    return block;
}

TextRenderer::Block TextRenderer::Measure(const std::string& text, int pixelSize) {
    Block block;
    if (text.empty()) return block;
    auto* font = static_cast<TTF_Font*>(Font(std::clamp(pixelSize, 4, 400)));
    if (!font) return block;
    const int lineHeight = TTF_FontLineSkip(font);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        int w = 0, h = 0;
        if (end > start && TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0)
            block.width = std::max(block.width, w);
        block.height += lineHeight;
        start = end + 1;
    }
    return block;
}

void TextRenderer::EndFrame(int frames) {
    ++_frame;
    for (auto it = _cache.begin(); it != _cache.end();) {
        if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(frames)) {
            RenderDevice::DestroyTexture(it->second.block.texture);
            it = _cache.erase(it);
        } else {
            ++it;
        }
    }
}

void TextRenderer::Clear() {
    for (auto& [key, entry] : _cache) RenderDevice::DestroyTexture(entry.block.texture);
    _cache.clear();
    CloseFonts();
    _fontFailed = false;
}

void TextRenderer::CloseFonts() {
    for (auto& [size, font] : _fonts) TTF_CloseFont(static_cast<TTF_Font*>(font));
    _fonts.clear();
}
