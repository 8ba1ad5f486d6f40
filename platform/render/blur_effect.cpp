#include "platform/render/blur_effect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/blender.h"
#include "platform/render/camera.h"
#include "platform/render/linear_stretch.h"
#include "platform/render/own_frame.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOTRIL_BLUR_X86 1
#define KOTRIL_BLUR_AVX2 __attribute__((target("avx2")))
#endif

namespace {

// x / n for the sums of a block (below 2^22; n at most 1024): the high half of x times 2^32 / n rounded up.
struct Divide {
    std::uint64_t m;
    explicit Divide(std::uint32_t n) : m(((std::uint64_t{1} << 32) + n - 1) / n) {}
    std::uint32_t operator()(std::uint32_t x) const { return static_cast<std::uint32_t>((x * m) >> 32); }
};

// Adds the channels of n pixels to 16-bit sums (four a pixel, in byte order): a block's rows.
void AddRowScalar(const std::uint32_t* row, int n, std::uint16_t* sums) {
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c)
            sums[x * 4 + c] = static_cast<std::uint16_t>(sums[x * 4 + c] + ((row[x] >> (8 * c)) & 255));
}

#ifdef KOTRIL_BLUR_X86
KOTRIL_BLUR_AVX2 void AddRowAvx2(const std::uint32_t* row, int n, std::uint16_t* sums) {
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m256i wide = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        auto* at = reinterpret_cast<__m256i*>(sums + x * 4);
        _mm256_storeu_si256(at, _mm256_add_epi16(_mm256_loadu_si256(at), wide));
    }
    AddRowScalar(row + x, n - x, sums + x * 4);
}
#endif

// The average of each factor x factor block of the pixels at `from` (row pitch in pixels), opaque: sw x sh
// of them. Blocks are summed a block row at a time, column by column first.
void Shrink(const std::uint32_t* from, int pitch, int factor, int sw, int sh, std::uint32_t* small) {
    const int n = sw * factor;
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(n) * 4);
    const Divide divide(static_cast<std::uint32_t>(factor * factor));
    const bool wide = Blender::Current() == Blender::Level::kAvx2;
    for (int by = 0; by < sh; ++by) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint32_t* row = from + static_cast<std::ptrdiff_t>(by * factor + dy) * pitch;
#ifdef KOTRIL_BLUR_X86
            if (wide) {
                AddRowAvx2(row, n, sums.data());
                continue;
            }
#endif
            (void)wide;
            AddRowScalar(row, n, sums.data());
        }
        std::uint32_t* out = small + static_cast<std::ptrdiff_t>(by) * sw;
        const std::uint16_t* column = sums.data();
        for (int bx = 0; bx < sw; ++bx) {
            std::uint32_t b = 0, g = 0, r = 0;
            for (int dx = 0; dx < factor; ++dx, column += 4) b += column[0], g += column[1], r += column[2];
            out[bx] = 0xFF000000u | divide(r) << 16 | divide(g) << 8 | divide(b);
        }
    }
}

}  // namespace

int BlurEffect::Factor() const {
    if (!(blurSize > 0)) return 1;
    const float f =
        1 + blurSize * 2 * std::max(1, iterations) + static_cast<float>(std::max(0, downsample)) * 2;
    return std::clamp(static_cast<int>(std::lround(f)), 2, 32);
}

void BlurEffect::Apply(const Camera& camera) {
    const int factor = Factor();
    if (!RenderDevice::Native() || factor <= 1) return;
    const Rect px = camera.PixelRect();
    const int x = static_cast<int>(px.x), y = static_cast<int>(Screen::height - px.y - px.height);
    const int w = static_cast<int>(px.width), h = static_cast<int>(px.height);
    if (w < factor || h < factor) return;
    SDL_Surface* surface = RenderDevice::OwnSurface();
    if (!surface || x < 0 || y < 0 || x + w > surface->w || y + h > surface->h)
        return ApplyWithSdl(factor, x, y, w, h);
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    const auto rowAt = [&](int row) { return pixels + static_cast<std::ptrdiff_t>(y + row) * pitch + x; };
    // A blur of the whole screen over a frame that drew what the last one drew is the last one's.
    const bool whole = x == 0 && y == 0 && w == surface->w && h == surface->h;
    const std::uint64_t signature = whole ? OwnFrame::Signature() : 0;
    if (signature != 0 && signature == _keptSignature && factor == _keptFactor) {
        OwnFrame::Discard();
        for (int row = 0; row < h; ++row)
            std::memcpy(rowAt(row), _kept.data() + static_cast<std::ptrdiff_t>(row) * w,
                        static_cast<std::size_t>(w) * 4);
        ++_reused;
        return;
    }
    OwnFrame::Flush();
    // Block averages into a small picture; stretching it back smoothly makes the blur (its pixels are
    // opaque, so drawing it is storing it).
    const int sw = w / factor, sh = h / factor;
    std::vector<std::uint32_t> small(static_cast<std::size_t>(sw) * sh);
    Shrink(rowAt(0), pitch, factor, sw, sh, small.data());
    const LinearStretch stretch(small.data(), sw, sw, sh, w, h);
    if (whole) {
        _kept.resize(static_cast<std::size_t>(w) * h);
        for (int row = 0; row < h; ++row) {
            std::uint32_t* kept = _kept.data() + static_cast<std::ptrdiff_t>(row) * w;
            stretch.Row(Blender::Current(), row, 0, w, kept);
            std::memcpy(rowAt(row), kept, static_cast<std::size_t>(w) * 4);
        }
        _keptSignature = signature;
        _keptFactor = factor;
    } else {
        for (int row = 0; row < h; ++row) stretch.Row(Blender::Current(), row, 0, w, rowAt(row));
        _keptSignature = 0;
    }
    ++_blurred;
}

void BlurEffect::ApplyWithSdl(int factor, int x, int y, int w, int h) const {
    SDL_Renderer* r = RenderDevice::Native();
    const SDL_Rect area{x, y, w, h};
    RenderDevice::SdlDraws();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    if (SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return;
    const int sw = w / factor, sh = h / factor;
    std::vector<std::uint32_t> small(static_cast<std::size_t>(sw) * sh);
    Shrink(pixels.data(), w, factor, sw, sh, small.data());
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sw, sh);
    if (!t) return;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_UpdateTexture(t, nullptr, small.data(), sw * 4);
    SDL_RenderCopy(r, t, nullptr, &area);
    RenderDevice::DestroyTexture(t);
}
