#include "platform/render/text_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/engine/workers.h"
#include "platform/render/font_lock.h"
#include "platform/render/render_device.h"

namespace {

// Every size reads the one file, read once: glyphs loaded from memory cost no seek and read calls.
const std::vector<char>& FontFile() {
    static const std::vector<char> file = [] {
        // In one read: copied a character at a time, the 750 KB took milliseconds of the first text's frame.
        std::vector<char> bytes;
        std::ifstream in(TextRenderer::kFontPath, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (size <= 0) return bytes;
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) bytes.clear();
        return bytes;
    }();
    return file;
}

TTF_Font* OpenFont(int pixelSize) {
    const std::vector<char>& file = FontFile();
    const std::lock_guard<std::mutex> lock(FontFaceLock());
    return file.empty()
               ? TTF_OpenFont(TextRenderer::kFontPath, pixelSize)
               : TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, pixelSize);
}

// A text set in white, in the screen's pixel format (null when it cannot be); any thread, with its own font.
struct SetText {
    SDL_Surface* argb = nullptr;
    int width = 0;
    int height = 0;
    bool failed = false;
    std::string error;  // the font's, read on the thread that set the text
};

SetText Set(TTF_Font* font, const std::string& text, TextAlign align, int wrapWidth) {
    TTF_SetFontWrappedAlign(font, align == TextAlign::kLeft     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::kCenter ? TTF_WRAPPED_ALIGN_CENTER
                                                                : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapWidth);
    SetText out;
    if (!surface) {
        out.failed = true;
        out.error = TTF_GetError();
        return out;
    }
    out.width = surface->w;
    out.height = surface->h;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        out.argb = surface;
    } else {
        out.argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
    }
    return out;
}

// On the main thread: the texture of a set text.
TextRenderer::Block Kept(const SetText& set) {
    TextRenderer::Block block;
    if (set.failed) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "cannot draw text: %s", set.error.c_str());
        return block;
    }
    if (set.argb) {
        block.texture = RenderDevice::MakeTexture(set.argb->w, set.argb->h,
                                                  static_cast<const std::uint32_t*>(set.argb->pixels),
                                                  set.argb->pitch / 4);
        SDL_FreeSurface(set.argb);
    }
    block.width = set.width;
    block.height = set.height;
    return block;
}

}  // namespace

bool TextRenderer::Init() {
    if (_fontFailed) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "text init failed: %s", TTF_GetError());
        _fontFailed = true;
        return false;
    }
    // Measuring opens fonts without a renderer, whose closing would free them: close them at exit, while
    // the file they read and the lock (made first, so gone after) still live.
    FontFile();
    FontFaceLock();
    static const bool closedAtExit = std::atexit(CloseFonts) == 0;
    (void)closedAtExit;
    return true;
}

void* TextRenderer::Font(int pixelSize) {
    if (!Init()) return nullptr;
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return it->second;
    TTF_Font* font = OpenFont(pixelSize);
    if (!font) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "cannot open %s: %s", kFontPath, TTF_GetError());
        _fontFailed = true;
        return nullptr;
    }
    _fonts[pixelSize] = font;
    return font;
}

TextRenderer::Key TextRenderer::KeyOf(const std::string& text, int& pixelSize, TextAlign align,
                                      int& wrapWidth) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    wrapWidth = std::max(wrapWidth, 0);
    return Key{text, pixelSize, static_cast<int>(align), wrapWidth};
}

TextRenderer::Block TextRenderer::Get(const std::string& text, int pixelSize, TextAlign align,
                                      int wrapWidth) {
    SDL_Renderer* renderer = RenderDevice::Native();
    if (text.empty() || !renderer) return {};
    Key key = KeyOf(text, pixelSize, align, wrapWidth);
    auto it = _cache.find(key);
    if (it != _cache.end()) {
        it->second.lastUsed = _frame;
        return it->second.block;
    }
    auto* font = static_cast<TTF_Font*>(Font(pixelSize));
    if (!font) return {};
    const Block block = Kept(Set(font, text, align, wrapWidth));
    _cache[std::move(key)] = Entry{block, _frame};
    return block;
}

void TextRenderer::Prepare(const std::vector<Request>& texts) {
    if (texts.size() < 2 || !RenderDevice::Native() || Workers::Count() == 0 || !Init()) return;
    struct Job {
        Key key;
        SetText set;
    };
    // The texts not kept, once each, by size.
    std::map<int, std::vector<Job>> bySize;
    for (const Request& r : texts) {
        if (r.text.empty()) continue;
        int px = r.pixelSize, wrap = r.wrapWidth;
        Key key = KeyOf(r.text, px, r.align, wrap);
        if (_cache.count(key)) continue;
        std::vector<Job>& jobs = bySize[px];
        if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; })) continue;
        jobs.push_back({std::move(key), {}});
    }
    if (bySize.size() < 2) return;
    // A part for each size, with the size's own font: no two threads use one font at a time, and its glyphs
    // stay loaded for the texts set later. The slots are found or made here, on the main thread; a part
    // opens only its own font.
    std::vector<std::pair<void**, std::vector<Job>*>> parts;
    for (auto& [size, jobs] : bySize) parts.emplace_back(&_fonts[size], &jobs);
    Workers::ForEach(static_cast<int>(parts.size()), [&parts](int i) {
        auto& [font, jobs] = parts[static_cast<std::size_t>(i)];
        if (!*font) *font = OpenFont(std::get<1>(jobs->front().key));
        if (!*font) return;  // left to Get, which says why
        for (Job& job : *jobs) {
            const auto& [text, px, align, wrap] = job.key;
            job.set = Set(static_cast<TTF_Font*>(*font), text, static_cast<TextAlign>(align), wrap);
        }
    });
    for (auto it = _fonts.begin(); it != _fonts.end();) it = it->second ? std::next(it) : _fonts.erase(it);
    for (auto& [size, jobs] : bySize)
        for (Job& job : jobs)
            if (job.set.argb || job.set.failed) _cache[std::move(job.key)] = Entry{Kept(job.set), _frame};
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
    const std::lock_guard<std::mutex> lock(FontFaceLock());
    for (auto& [size, font] : _fonts) TTF_CloseFont(static_cast<TTF_Font*>(font));
    _fonts.clear();
}
