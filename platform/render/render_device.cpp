#include "platform/render/render_device.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

#include "platform/engine/log.h"
#include "platform/engine/workers.h"
#include "platform/render/blender.h"
#include "platform/render/linear_stretch.h"
#include "platform/render/own_frame.h"
#include "platform/render/picture.h"
#include "platform/render/scaled_copies.h"
#include "platform/render/screen.h"
#include "platform/render/text_renderer.h"

namespace {

// Coverage of a shape at pixel (x, y) of its square texture, 0..255, with a one-pixel soft
// edge.
std::uint8_t Coverage(ShapeKind shape, int x, int y) {
    const float half = RenderDevice::kShapeSide / 2.0f;
    const float px = (x + 0.5f - half) / half;  // -1..1
    const float py = (y + 0.5f - half) / half;
    float inside = 0;  // signed distance in pixels, positive inside
    switch (shape) {
        case ShapeKind::kRect:
            return 255;
        case ShapeKind::kCircle:
            inside = (1.0f - std::sqrt(px * px + py * py)) * half;
            break;
        case ShapeKind::kDiamond:
            inside = (1.0f - (std::fabs(px) + std::fabs(py))) * half * 0.7071f;
            break;
        case ShapeKind::kRounded: {
            const float r = 0.3f;
            const float qx = std::fmax(std::fabs(px) - (1.0f - r), 0.0f);
            const float qy = std::fmax(std::fabs(py) - (1.0f - r), 0.0f);
            inside = (r - std::sqrt(qx * qx + qy * qy)) * half;
            break;
        }
        case ShapeKind::kCount:
            break;
    }
    const float a = std::fmin(std::fmax(inside + 0.5f, 0.0f), 1.0f);
    return static_cast<std::uint8_t>(a * 255.0f);
}

}  // namespace

#ifdef __GLIBC__
namespace {

// Memory new to the process costs a page fault for every 4 KB of its first touch (about a millisecond a
// megabyte on a virtual machine), paid inside the frame that takes it: a screen's first frame. Once the
// heap has grown, a helper takes this much more, a step a frame so as not to hold a helper long, and gives
// it back; the heap keeps it, touched, for the next screen.
constexpr std::size_t kReserveStep = 4u << 20;
constexpr int kReserveSteps = 3;

struct HeapReserve {
    bool kept = false;    // the heap keeps what is freed (the allocator settings took)
    void* end = nullptr;  // the heap's end when last looked at
    int stepsLeft = 0;
    std::shared_ptr<Workers::Task> touching;
};

HeapReserve& Reserve() {
    static HeapReserve reserve;
    return reserve;
}

void TouchBlocks(std::size_t blocks, std::size_t block) {
    std::vector<void*> taken;
    for (std::size_t i = 0; i < blocks; ++i) {
        auto* b = static_cast<volatile char*>(std::malloc(block));
        if (!b) break;
        for (std::size_t at = 0; at < block; at += 4096) b[at] = 0;
        taken.push_back(const_cast<char*>(b));
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) std::free(*it);
}

void KeepHeapReserve() {
    HeapReserve& r = Reserve();
    if (!r.kept || Workers::Count() == 0 || !Workers::Done(r.touching)) return;
    if (r.touching) {
        r.touching.reset();
        if (r.stepsLeft == 0) r.end = sbrk(0);  // what the reserve itself took
    }
    if (r.stepsLeft == 0) {
        if (sbrk(0) == r.end) return;
        r.stepsLeft = kReserveSteps;
    }
    // Each step takes the steps before it again (touched already, they cost little) and one more.
    const std::size_t blocks = static_cast<std::size_t>(kReserveSteps - --r.stepsLeft);
    r.touching = Workers::Begin([blocks] { TouchBlocks(blocks, kReserveStep); });
}

}  // namespace
#endif

bool RenderDevice::Open(const Options& options) {
    Close();
#ifdef __GLIBC__
    // Frames make and drop pictures of megabytes: memory freed is kept for the next one rather than given
    // back and taken fresh, a page fault for every 4 KB of it, in the middle of a frame. One heap for every
    // thread, so what a helper frees serves the main thread too rather than waiting in the helper's own.
    static const bool keepFreed = [] {
        if (mallopt(M_ARENA_MAX, 1) != 1 || mallopt(M_MMAP_THRESHOLD, 64 << 20) != 1 ||
            mallopt(M_TRIM_THRESHOLD, 256 << 20) != 1)
            return false;
        // The first screen paints pictures of megabytes in its first frame: their memory is touched here,
        // before any frame, and kept, rather than page by page in the middle of that frame.
        TouchBlocks(12, 4u << 20);
        Reserve().kept = true;
        Reserve().end = sbrk(0);
        return true;
    }();
    (void)keepFreed;
#endif
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "video init failed: %s", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // smooth edges on scaled shapes and pictures
    _width = options.width;
    _height = options.height;
    _headless = options.headless;
    Screen::width = _width;
    Screen::height = _height;
    _vsync = false;
    _frameSeconds = 1.0 / 60;
    _presented = 0;
    _presentSeconds = 0;
    _unchanged = 0;
    _surfaceSignature = _shownSignature = 0;
    _mustShow = true;  // the window's first frame is shown whole
    if (_headless) {
        // Software renderer on a memory surface; no window, no vsync.
        _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
    } else {
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   _width, _height, SDL_WINDOW_SHOWN);
        if (_window) OpenWindowRenderer();
    }
    if (!_renderer) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "cannot create the renderer: %s", SDL_GetError());
        Close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

bool RenderDevice::OpenWindowRenderer() {
    // A software renderer on a window draws into the window's own pixels, which SDL would otherwise put
    // behind a texture of a GL renderer (itself drawn in software where there is no graphics device); the
    // window's pixels go straight to the display. The choice is made at the first software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* accelerated =
        SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (accelerated && !HasGraphicsDevice(accelerated)) {
        SDL_DestroyRenderer(accelerated);
        accelerated = nullptr;
    }
    if (accelerated) {
        _renderer = accelerated;
        SDL_RendererInfo info{};
        _vsync = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        SDL_DisplayMode mode{};
        if (_vsync && SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0)
            _frameSeconds = 1.0 / mode.refresh_rate;
        Log::Info(std::string("window: drawn by SDL's ") + info.name + " renderer" +
                  (_vsync ? ", vsync" : ""));
        return true;
    }
    // No graphics device: the frame is drawn as headless draws it, then shown.
    _shown = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_shown) return false;
    // In the window's own format when that is ours without alpha (X11's usual one): the copy to the window is
    // then a plain one; otherwise SDL converts it.
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(_window);
    const Uint32 format =
        windowFormat == SDL_PIXELFORMAT_RGB888 ? windowFormat : Uint32{SDL_PIXELFORMAT_ARGB8888};
    _frame = SDL_CreateTexture(_shown, format, SDL_TEXTUREACCESS_STREAMING, _width, _height);
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!_frame || !_surface) return false;
    SDL_SetTextureBlendMode(_frame, SDL_BLENDMODE_NONE);
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    Log::Info("window: no graphics device, drawn by our own loops");
    return _renderer != nullptr;
}

bool RenderDevice::HasGraphicsDevice(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
    const std::string name = info.name ? info.name : "";
    if (name == "software") return false;
    if (name.rfind("opengl", 0) == 0) {  // opengl, opengles2: ask the context SDL just made current
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr;
        if (gl && IsSoftwareRasterizer(reinterpret_cast<const char*>(gl))) {
            Log::Info(std::string("window: ") + name + " runs on " + reinterpret_cast<const char*>(gl));
            return false;
        }
    }
    return true;
}

bool RenderDevice::IsSoftwareRasterizer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (lower.find(software) != std::string::npos) return true;
    return false;
}

SDL_Point RenderDevice::ToWindow(float x, float y) {
    int wx = static_cast<int>(std::lround(x)), wy = static_cast<int>(std::lround(y));
    if (_window && Shown()) SDL_RenderLogicalToWindow(Shown(), x, y, &wx, &wy);
    return SDL_Point{wx, wy};
}

bool RenderDevice::FillDesktop() {
    if (!_window || !_renderer) return false;
    // Drawing keeps its own size; SDL scales it and the pointer positions to the desktop.
    SDL_RenderSetLogicalSize(Shown(), _width, _height);
    _mustShow = true;
    if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "cannot go full screen: %s", SDL_GetError());
        return false;
    }
    return true;
}

void RenderDevice::Close() {
    OwnFrame::Discard();  // nothing waiting is drawn on a surface that goes
    OwnFrame::ForgetVeil();
    TextRenderer::Clear();
    Picture::ReleaseTextures();
    ScaledCopies::Clear();
    for (auto*& t : _shapes) {
        DestroyTexture(t);
        t = nullptr;
    }
    Kept().clear();  // the renderer takes every texture left with it
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_frame) SDL_DestroyTexture(_frame);
    if (_shown) SDL_DestroyRenderer(_shown);
    if (_window) SDL_DestroyWindow(_window);
    _renderer = nullptr;
    _surface = nullptr;
    _frame = nullptr;
    _shown = nullptr;
    _window = nullptr;
    _vsync = false;
}

SDL_Texture* RenderDevice::ShapeTexture(ShapeKind shape) {
    auto& slot = _shapes[static_cast<int>(shape)];
    if (slot || !_renderer) return slot;
    std::vector<std::uint32_t> pixels(kShapeSide * kShapeSide);
    for (int y = 0; y < kShapeSide; ++y)
        for (int x = 0; x < kShapeSide; ++x)
            pixels[y * kShapeSide + x] = (std::uint32_t{Coverage(shape, x, y)} << 24) | 0x00FFFFFFu;
    slot = MakeTexture(kShapeSide, kShapeSide, pixels.data(), kShapeSide);
    return slot;
}

SDL_Texture* RenderDevice::MakeTexture(int w, int h, const std::uint32_t* argb, int pitch) {
    if (!_renderer || w <= 0 || h <= 0 || !argb) return nullptr;
    std::vector<std::uint32_t> packed(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(argb + static_cast<std::ptrdiff_t>(y) * pitch, w,
                    packed.begin() + static_cast<std::ptrdiff_t>(y) * w);
    return MakeTexture(w, h, std::move(packed));
}

SDL_Texture* RenderDevice::MakeTexture(int w, int h, std::vector<std::uint32_t>&& argb,
                                       std::optional<bool> opaque) {
    if (!_renderer || w <= 0 || h <= 0 || argb.size() != static_cast<std::size_t>(w) * h) return nullptr;
    // Our own loops draw from the kept pixels: SDL's own copy (allocated, zeroed, then filled) waits until
    // SDL draws the texture itself, which few ever are.
    const bool standIn = _surface != nullptr;
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       standIn ? 1 : w, standIn ? 1 : h);
    if (!t) return nullptr;
    if (!standIn) SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (standIn) {
        KeepPixels(t, w, h, std::move(argb), opaque);
        Kept()[t].standIn = true;
    }
    return t;
}

void RenderDevice::KeepPixels(SDL_Texture* texture, int w, int h, std::vector<std::uint32_t> argb,
                              std::optional<bool> opaque) {
    if (!texture || !_surface || argb.size() != static_cast<std::size_t>(w) * h) return;
    bool standIn = false;
    if (const auto it = Kept().find(texture); it != Kept().end()) {
        OwnFrame::Flush();  // a waiting drawing may read the pixels this replaces
        standIn = it->second.standIn;
        if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);  // made from the old pixels
    }
    if (!opaque)
        opaque = std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) { return p >= 0xFF000000u; });
    Kept()[texture] = Pixels{w, h, std::move(argb), OwnFrame::NewSerial(), *opaque, nullptr, standIn};
}

SDL_Texture* RenderDevice::SdlTexture(SDL_Texture* texture) {
    const auto it = Kept().find(texture);
    if (it == Kept().end() || !it->second.standIn) return texture;
    Pixels& p = it->second;
    if (!p.sdl) {
        p.sdl = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width,
                                  p.height);
        if (!p.sdl) return texture;
        SDL_UpdateTexture(p.sdl, nullptr, p.argb.data(), p.width * 4);
    }
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureScaleMode(texture, &scale);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(p.sdl, blend);
    SDL_SetTextureScaleMode(p.sdl, scale);
    SDL_SetTextureColorMod(p.sdl, r, g, b);
    SDL_SetTextureAlphaMod(p.sdl, a);
    return p.sdl;
}

bool RenderDevice::TextureSize(SDL_Texture* texture, int* w, int* h) {
    if (const auto it = Kept().find(texture); it != Kept().end() && it->second.standIn) {
        if (w) *w = it->second.width;
        if (h) *h = it->second.height;
        return true;
    }
    return SDL_QueryTexture(texture, nullptr, nullptr, w, h) == 0;
}

const std::vector<std::uint32_t>* RenderDevice::KeptPixels(SDL_Texture* texture) {
    const auto it = Kept().find(texture);
    return it == Kept().end() ? nullptr : &it->second.argb;
}

void RenderDevice::SdlDraws() {
    OwnFrame::Flush();
    OwnFrame::Taint();
    _surfaceSignature = 0;
}

std::unordered_map<SDL_Texture*, RenderDevice::Pixels>& RenderDevice::Kept() {
    static auto* kept = new std::unordered_map<SDL_Texture*, Pixels>();
    return *kept;
}

bool RenderDevice::OwnDrawing() {
    return _surface && _renderer && SDL_GetRenderTarget(_renderer) == nullptr;
}

namespace {

PixelRect ClipOf(SDL_Renderer* renderer, int w, int h) {
    if (!SDL_RenderIsClipEnabled(renderer)) return PixelRect{0, 0, w, h};
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    return PixelRect{clip.x, clip.y, clip.w, clip.h};
}

PixelView ViewOf(SDL_Surface* surface) {
    return PixelView{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                     surface->pitch / 4};
}

}  // namespace

PixelRect RenderDevice::CurrentClip() {
    return _renderer ? ClipOf(_renderer, _width, _height) : PixelRect{};
}

void RenderDevice::WithClip(const PixelRect& clip, const std::function<void()>& draw) {
    if (!_renderer) return;
    const bool had = SDL_RenderIsClipEnabled(_renderer);
    SDL_Rect before{};
    if (had) SDL_RenderGetClipRect(_renderer, &before);
    const SDL_Rect now{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(_renderer, &now);
    draw();
    SDL_RenderSetClipRect(_renderer, had ? &before : nullptr);
}

PixelRect RenderDevice::OwnBounds(const SDL_FRect& dst, SDL_FPoint pivot, float degrees, bool flipX,
                                  bool flipY) {
    if (!_renderer) return {};
    const float turn = std::fmod(degrees, 360.0f);
    PixelRect box{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                  static_cast<int>(dst.h)};
    if (!(std::fabs(turn) < 0.01f && !flipX && !flipY))
        box = Blender::TurnedBox(
            Blender::Turn{dst.x, dst.y, dst.w, dst.h, pivot.x, pivot.y, turn, flipX, flipY});
    const PixelRect clip = ClipOf(_renderer, _width, _height);
    const int x0 = std::max({box.x, clip.x, 0}), y0 = std::max({box.y, clip.y, 0});
    const int x1 = std::min({box.x + box.w, clip.x + clip.w, _width});
    const int y1 = std::min({box.y + box.h, clip.y + clip.h, _height});
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

bool RenderDevice::OwnFill(const SDL_FRect& rect, RenderColor colour) {
    if (!OwnDrawing()) return false;
    // The pixel rectangle the software renderer makes of a fill.
    const PixelRect at{static_cast<int>(rect.x), static_cast<int>(rect.y),
                       std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
    OwnFrame::Fill(ViewOf(_surface), at, ClipOf(_renderer, _width, _height), colour);
    return true;
}

namespace {

OwnFrame::Source SourceOf(const std::uint32_t* pixels, int pitch, int w, int h, std::uint64_t serial,
                          bool opaque) {
    return OwnFrame::Source{pixels, pitch, w, h, serial, opaque};
}

// What tells a stretch made for one drawing: the pixels and the part of them it was made from (its size is
// the drawing's own). The top bit keeps it apart from the serials of kept pictures.
std::uint64_t StretchSerial(std::uint64_t serial, const SDL_Rect& src) {
    std::uint64_t h = serial;
    for (const int v : {src.x, src.y, src.w, src.h})
        h = (h ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
    return h | 1ull << 63;
}

}  // namespace

const RenderDevice::Pixels* RenderDevice::OwnSource(SDL_Texture* texture) {
    const auto it = Kept().find(texture);
    if (it == Kept().end()) return nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &blend);
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    // The software renderer's arithmetic differs by source format; ours is its ARGB-on-ARGB blend.
    if (blend != SDL_BLENDMODE_BLEND || format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    return &it->second;
}

bool RenderDevice::OwnTurned(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                             SDL_FPoint pivot, float degrees, bool flipX, bool flipY, RenderColor colour) {
    const Pixels* p = OwnSource(texture);
    if (!p) return false;
    const SDL_Rect whole{0, 0, p->width, p->height};
    SDL_Rect from{};
    if (!SDL_IntersectRect(&src, &whole, &from) || !SDL_RectEquals(&src, &from)) return false;
    OwnFrame::Turned(ViewOf(_surface), ClipOf(_renderer, _width, _height),
                     SourceOf(p->argb.data() + static_cast<std::ptrdiff_t>(from.y) * p->width + from.x,
                              p->width, from.w, from.h, p->serial, p->opaque),
                     Blender::Turn{dst.x, dst.y, dst.w, dst.h, pivot.x, pivot.y, degrees, flipX, flipY},
                     colour);
    return true;
}

bool RenderDevice::OwnCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                           RenderColor colour) {
    if (!OwnDrawing()) return false;
    const Pixels* kept = OwnSource(texture);
    if (!kept) return false;
    const Pixels& p = *kept;
    const SDL_Rect whole{0, 0, p.width, p.height};
    SDL_Rect from = whole;
    if (src && !SDL_IntersectRect(src, &whole, &from)) return true;
    if (src && !SDL_RectEquals(src, &from)) return false;  // a source past the edge: SDL's own handling
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (w != from.w || h != from.h) return false;  // stretched: SDL stretches
    OwnFrame::Copy(ViewOf(_surface), static_cast<int>(dst.x), static_cast<int>(dst.y),
                   ClipOf(_renderer, _width, _height),
                   SourceOf(p.argb.data() + static_cast<std::ptrdiff_t>(from.y) * p.width + from.x, p.width,
                            w, h, p.serial, p.opaque),
                   colour);
    return true;
}

void RenderDevice::Clear(RenderColor c) {
    if (!_renderer) return;
    if (OwnDrawing() && c.a == 255) {
        // An opaque clear is an opaque fill of the whole surface, which the clip does not cut.
        OwnFrame::Fill(ViewOf(_surface), {0, 0, _width, _height}, {0, 0, _width, _height}, c);
        return;
    }
    SdlDraws();
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer);
}

void RenderDevice::FillShape(ShapeKind shape, float cx, float cy, float w, float h, float degrees,
                             RenderColor colour) {
    if (!_renderer || colour.a == 0) return;
    if (shape == ShapeKind::kRect && std::fabs(std::fmod(degrees, 360.0f)) < 0.01f) {
        const SDL_FRect r{cx - w / 2, cy - h / 2, w, h};
        if (OwnFill(r, colour)) return;
        SdlDraws();
        SDL_SetRenderDrawColor(_renderer, colour.r, colour.g, colour.b, colour.a);
        // An opaque fill is a plain store; blending it gives the same pixels, only much slower.
        if (colour.a == 255) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(_renderer, &r);
        if (colour.a == 255) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    if (shape == ShapeKind::kRect && OwnDrawing()) {
        // A turned plain rectangle is blended by our own loop too.
        OwnFrame::FillTurned(ViewOf(_surface), ClipOf(_renderer, _width, _height),
                             Blender::Turn{cx - w / 2, cy - h / 2, w, h, cx, cy, degrees}, colour);
        return;
    }
    if (shape == ShapeKind::kRect) {
        // A turned plain rectangle needs no texture: two flat triangles.
        const float rad = degrees * 3.14159265f / 180.0f;
        const float c = std::cos(rad), s = std::sin(rad);
        const SDL_Color tint{colour.r, colour.g, colour.b, colour.a};
        SDL_Vertex v[4];
        const float xs[4] = {-w / 2, w / 2, w / 2, -w / 2}, ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
        for (int i = 0; i < 4; ++i)
            v[i] = SDL_Vertex{{cx + xs[i] * c - ys[i] * s, cy + xs[i] * s + ys[i] * c}, tint, {0, 0}};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SdlDraws();
        SDL_RenderGeometry(_renderer, nullptr, v, 4, kIndices, 6);
        return;
    }
    DrawTexture(ShapeTexture(shape), nullptr, cx, cy, w, h, degrees, colour);
}

void RenderDevice::DrawTexture(SDL_Texture* texture, const SDL_Rect* src, float cx, float cy, float w,
                               float h, float degrees, RenderColor colour, bool flipX, bool flipY) {
    if (!_renderer || !texture || colour.a == 0) return;
    int tw = 0, th = 0;
    TextureSize(texture, &tw, &th);
    const SDL_Rect whole{0, 0, tw, th};
    const SDL_Rect& s = src ? *src : whole;
    const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    DrawQuad(texture, s, dst, {cx, cy}, degrees, colour, flipX, flipY);
}

void RenderDevice::DrawQuad(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_FPoint pivot,
                            float degrees, RenderColor colour, bool flipX, bool flipY) {
    if (!_renderer || !texture || colour.a == 0) return;
    const float turn = std::fmod(degrees, 360.0f);
    if (std::fabs(turn) < 0.01f && !flipX && !flipY) {
        if (OwnScaled(texture, src, dst, colour)) return;
        SDL_Texture* drawn = texture;
        const SDL_Rect* from = &src;
        if (SDL_Texture* copy = StretchedCopy(texture, src, dst)) {
            drawn = copy;
            from = nullptr;
        }
        if (OwnCopy(drawn, from, dst, colour)) return;
        SdlDraws();
        SDL_SetTextureColorMod(drawn, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(drawn, colour.a);
        SDL_RenderCopyF(_renderer, SdlTexture(drawn), from, &dst);
        return;
    }
    if (OwnDrawing()) {
        // Turned or mirrored, into the memory surface: our own loop over the kept stretched copy (stretched
        // as straight copies are), or over the source itself.
        if (OwnTurnedScaled(texture, src, dst, pivot, turn, flipX, flipY, colour)) return;
        SDL_Texture* drawn = texture;
        SDL_Rect from = src;
        if (SDL_Texture* copy = StretchedCopy(texture, src, dst)) {
            drawn = copy;
            from = SDL_Rect{0, 0, static_cast<int>(dst.w), static_cast<int>(dst.h)};
        }
        if (OwnTurned(drawn, from, dst, pivot, turn, flipX, flipY, colour)) return;
    }
    // Turned or mirrored: two textured triangles, which the software renderer draws without the temporary
    // surfaces a rotated copy needs.
    int tw = 1, th = 1;
    TextureSize(texture, &tw, &th);
    float u0 = static_cast<float>(src.x) / tw, u1 = static_cast<float>(src.x + src.w) / tw;
    float v0 = static_cast<float>(src.y) / th, v1 = static_cast<float>(src.y + src.h) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const float rad = turn * 3.14159265f / 180.0f;
    const float c = std::cos(rad), sn = std::sin(rad);
    const auto at = [&](float x, float y) {
        const float dx = x - pivot.x, dy = y - pivot.y;  // clockwise on screen, as y points down
        return SDL_FPoint{pivot.x + dx * c - dy * sn, pivot.y + dx * sn + dy * c};
    };
    const SDL_Color tint{colour.r, colour.g, colour.b, colour.a};
    const SDL_Vertex v[4] = {
        {at(dst.x, dst.y), tint, {u0, v0}},
        {at(dst.x + dst.w, dst.y), tint, {u1, v0}},
        {at(dst.x + dst.w, dst.y + dst.h), tint, {u1, v1}},
        {at(dst.x, dst.y + dst.h), tint, {u0, v1}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SdlDraws();
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(_renderer, SdlTexture(texture), v, 4, kIndices, 6);
}

SDL_Texture* RenderDevice::StretchedCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst) {
    if (!_surface) return nullptr;  // the graphics card stretches
    // The pixel rectangle the software renderer makes of dst.
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (w == src.w && h == src.h) return nullptr;  // not stretched
    // A copy the clip or the screen edge cuts is the whole stretch, trimmed by the plain copy: a card
    // half out of the list is not stretched again each frame. Nothing of it shows: nothing to keep.
    if (!Shows(dst)) return nullptr;
    return ScaledCopies::Get(_renderer, texture, src, w, h);
}

bool RenderDevice::Shows(const SDL_FRect& dst) {
    SDL_Rect clip{0, 0, _width, _height};
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_Rect set{};
        SDL_RenderGetClipRect(_renderer, &set);
        if (!SDL_IntersectRect(&clip, &set, &clip)) return false;
    }
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    return SDL_HasIntersection(&at, &clip);
}

namespace {

// Whether src lies wholly inside a w x h picture.
bool Inside(const SDL_Rect& src, int w, int h) {
    return src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 && src.x + src.w <= w && src.y + src.h <= h;
}

}  // namespace

bool RenderDevice::OwnScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                             RenderColor colour) {
    if (!OwnDrawing()) return false;
    const Pixels* p = OwnSource(texture);
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (!p || !Inside(src, p->width, p->height) || (w == src.w && h == src.h) || w <= 0 || h <= 0)
        return false;
    if (!Shows(dst)) return true;  // nothing of it is on screen
    const PixelRect at{static_cast<int>(dst.x), static_cast<int>(dst.y), w, h};
    const PixelView view = ViewOf(_surface);
    const PixelRect clip = ClipOf(_renderer, _width, _height);
    if (const ScaledCopies::Own* copy = ScaledCopies::Stretched(texture, src, w, h, p->argb.data(), p->width))
        OwnFrame::Copy(view, at.x, at.y, clip,
                       SourceOf(copy->pixels.data(), w, w, h, copy->serial, p->opaque), colour);
    else
        OwnFrame::Scaled(view, at, clip,
                         SourceOf(p->argb.data() + static_cast<std::ptrdiff_t>(src.y) * p->width + src.x,
                                  p->width, src.w, src.h, p->serial, p->opaque),
                         colour);
    return true;
}

bool RenderDevice::OwnTurnedScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                                   SDL_FPoint pivot, float degrees, bool flipX, bool flipY,
                                   RenderColor colour) {
    const Pixels* p = OwnSource(texture);
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    // Unstretched, or placed where nothing of its unturned place shows: the source itself is turned.
    if (!p || !Inside(src, p->width, p->height) || (w == src.w && h == src.h) || w <= 0 || h <= 0 ||
        !Shows(dst))
        return false;
    OwnFrame::Source from;
    if (const ScaledCopies::Own* copy =
            ScaledCopies::Stretched(texture, src, w, h, p->argb.data(), p->width)) {
        from = SourceOf(copy->pixels.data(), w, w, h, copy->serial, p->opaque);
    } else {
        // A size of one frame: stretched into a room the drawing keeps until it is drawn.
        std::vector<std::uint32_t>& room = OwnFrame::Scratch();
        LinearStretch(p->argb.data() + static_cast<std::ptrdiff_t>(src.y) * p->width + src.x, p->width, src.w,
                      src.h, w, h)
            .Into(Blender::Current(), room);
        from = SourceOf(room.data(), w, w, h, StretchSerial(p->serial, src), p->opaque);
    }
    OwnFrame::Turned(ViewOf(_surface), ClipOf(_renderer, _width, _height), from,
                     Blender::Turn{dst.x, dst.y, dst.w, dst.h, pivot.x, pivot.y, degrees, flipX, flipY},
                     colour);
    return true;
}

void RenderDevice::DestroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    OwnFrame::Flush();  // a waiting drawing may read its pixels or its copies'
    ScaledCopies::Forget(texture);
    if (const auto it = Kept().find(texture); it != Kept().end()) {
        if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
        Kept().erase(it);
    }
    SDL_DestroyTexture(texture);
}

void RenderDevice::EndFrame() {
    // A window's frame that draws exactly what the surface holds, none of it drawn yet, is left as it is:
    // the same list over the same pictures makes the same pixels.
    const std::uint64_t signature = OwnFrame::Signature();
    const bool untouched = !OwnFrame::Reached();
    if (_window && _surface && untouched && signature != 0 && signature == _surfaceSignature) {
        OwnFrame::Discard();
        ++_unchanged;
    } else {
        _surfaceSignature = untouched ? signature : 0;
    }
    OwnFrame::EndFrame();
    ScaledCopies::EndFrame();
#ifdef __GLIBC__
    KeepHeapReserve();
#endif
}

void RenderDevice::Outline(float cx, float cy, float w, float h, RenderColor c) {
    if (!_renderer) return;
    SdlDraws();
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect r{cx - w / 2, cy - h / 2, w, h};
    SDL_RenderDrawRectF(_renderer, &r);
}

void RenderDevice::Present() {
    // Drawn since the frame ended: the surface holds another frame now.
    if (OwnFrame::Waiting() > 0 || OwnFrame::Reached()) _surfaceSignature = 0;
    OwnFrame::Flush();
    if (!_renderer || _headless) return;
    _presentSeconds = 0;
    if (_frame && _surfaceSignature != 0 && _surfaceSignature == _shownSignature && !_mustShow) return;
    const auto start = std::chrono::steady_clock::now();
    bool shown = true;
    if (_frame) {
        shown = ShowOwnFrame(_mustShow);
        _mustShow = false;
        _shownSignature = _surfaceSignature;
    } else {
        SDL_RenderPresent(_renderer);
    }
    if (shown) ++_presented;
    _presentSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool RenderDevice::ShowOwnFrame(bool whole) {
    SDL_RenderFlush(_renderer);
    const SDL_Rect rows = UploadChangedRows(whole);
    if (rows.h == 0) return false;  // the window shows these pixels already
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_shown, &w, &h) != 0 || w != _width || h != _height) {
        // Scaled to a larger desktop, whose bars are cleared: the whole window is painted.
        SDL_SetRenderDrawColor(_shown, 0, 0, 0, 255);
        SDL_RenderClear(_shown);
        SDL_RenderCopy(_shown, _frame, nullptr, nullptr);
        SDL_RenderPresent(_shown);
        return true;
    }
    // The window's pixels are the software renderer's own memory, kept between presents: only the rows
    // that changed are copied there and sent to the display.
    SDL_RenderCopy(_shown, _frame, &rows, &rows);
    SDL_RenderFlush(_shown);
    SDL_UpdateWindowSurfaceRects(_window, &rows, 1);
    return true;
}

SDL_Rect RenderDevice::UploadChangedRows(bool whole) {
    const SDL_Rect all{0, 0, _width, _height};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_frame, nullptr, &pixels, &pitch) != 0) {
        SDL_UpdateTexture(_frame, nullptr, _surface->pixels, _surface->pitch);
        return all;
    }
    // A software renderer's streaming texture is its own memory, which a lock hands out as it is: it holds
    // the frame uploaded last, so the rows that differ from it are the ones to upload.
    const auto* from = static_cast<const std::uint8_t*>(_surface->pixels);
    auto* to = static_cast<std::uint8_t*>(pixels);
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    const auto same = [&](int y) {
        return std::memcmp(from + static_cast<std::ptrdiff_t>(y) * _surface->pitch,
                           to + static_cast<std::ptrdiff_t>(y) * pitch, row) == 0;
    };
    int top = 0, bottom = _height;
    if (!whole) {
        while (top < bottom && same(top)) ++top;
        while (bottom > top && same(bottom - 1)) --bottom;
    }
    for (int y = top; y < bottom; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * pitch,
                    from + static_cast<std::ptrdiff_t>(y) * _surface->pitch, row);
    SDL_UnlockTexture(_frame);
    return SDL_Rect{0, top, _width, bottom - top};
}

void RenderDevice::WindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            _mustShow = true;
            break;
        default:
            break;
    }
}

std::optional<PngImage> RenderDevice::ReadPixels() {
    if (!_renderer) return std::nullopt;
    OwnFrame::Flush();
    PngImage image;
    image.width = _width;
    image.height = _height;
    image.rgba.resize(static_cast<std::size_t>(_width) * _height * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(), _width * 4) !=
        0) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "cannot read the frame: %s", SDL_GetError());
        return std::nullopt;
    }
    // The frame is opaque on screen, whatever alpha the surface kept.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool RenderDevice::Screenshot(const std::filesystem::path& file) {
    auto image = ReadPixels();
    if (!image) return false;
    std::string error;
    if (!Png::WriteFile(file, *image, &error)) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "screenshot %s failed: %s", file.string().c_str(),
                     error.c_str());
        return false;
    }
    return true;
}
