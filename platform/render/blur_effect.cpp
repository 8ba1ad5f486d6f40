#include "platform/render/blur_effect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/workers.h"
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
template <bool kFirst>
void AddRowScalar(const std::uint32_t* row, int n, std::uint16_t* sums) {
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c)
            sums[x * 4 + c] =
                static_cast<std::uint16_t>((kFirst ? 0 : sums[x * 4 + c]) + ((row[x] >> (8 * c)) & 255));
}

#ifdef KOTRIL_BLUR_X86
template <bool kFirst>
KOTRIL_BLUR_AVX2 void AddRowAvx2(const std::uint32_t* row, int n, std::uint16_t* sums) {
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m256i wide = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        auto* at = reinterpret_cast<__m256i*>(sums + x * 4);
        _mm256_storeu_si256(at, kFirst ? wide : _mm256_add_epi16(_mm256_loadu_si256(at), wide));
    }
    AddRowScalar<kFirst>(row + x, n - x, sums + x * 4);
}

// A block's average from its column sums, as Divide does it.
std::uint32_t AverageScalar(const std::uint16_t* column, int factor, const Divide& divide) {
    std::uint32_t b = 0, g = 0, r = 0;
    for (int dx = 0; dx < factor; ++dx, column += 4) b += column[0], g += column[1], r += column[2];
    return 0xFF000000u | divide(r) << 16 | divide(g) << 8 | divide(b);
}

// A block row's averages from its column sums, four blocks at a time. Up to a factor of 16 a block's sum
// fits 16 bits (at most 16 * 16 * 255), and x / n is the high multiply of Granlund and Montgomery, exact
// for every 16-bit x: t = x (m - 2^16) >> 16, q = (t + (x - t) / 2) >> (l - 1), l the bits of n - 1.
KOTRIL_BLUR_AVX2 void AverageRowAvx2(const std::uint16_t* column, int factor, int sw, const Divide& divide,
                                     std::uint32_t* out) {
    int bx = 0;
    if (factor <= 16) {
        const unsigned n = static_cast<unsigned>(factor * factor);
        unsigned l = 0;
        while ((1u << l) < n) ++l;
        const unsigned m = static_cast<unsigned>(((1ull << (16 + l)) / n) + 1 - 65536);
        const __m256i magic = _mm256_set1_epi16(static_cast<short>(m));
        const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(l - 1));
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const std::ptrdiff_t block = static_cast<std::ptrdiff_t>(factor) * 4;
        const auto at = [&](int b, int dx) {
            std::int64_t v;
            std::memcpy(&v, column + b * block + dx * 4, 8);
            return static_cast<long long>(v);
        };
        for (; bx + 4 <= sw; bx += 4) {
            __m256i sum = _mm256_setzero_si256();
            for (int dx = 0; dx < factor; ++dx)
                sum = _mm256_add_epi16(
                    sum, _mm256_set_epi64x(at(bx + 3, dx), at(bx + 2, dx), at(bx + 1, dx), at(bx, dx)));
            const __m256i t = _mm256_mulhi_epu16(sum, magic);
            const __m256i q =
                _mm256_srl_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(_mm256_sub_epi16(sum, t), 1)), shift);
            // Blocks 0, 1 in the low quarter, 2, 3 in the third: both brought to the low half.
            const __m256i bytes =
                _mm256_permute4x64_epi64(_mm256_packus_epi16(q, _mm256_setzero_si256()), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + bx),
                             _mm_or_si128(_mm256_castsi256_si128(bytes), opaque));
        }
    }
    for (; bx < sw; ++bx)
        out[bx] = AverageScalar(column + static_cast<std::ptrdiff_t>(bx) * factor * 4, factor, divide);
}
#endif

// The average of each factor x factor block of the pixels at `from` (row pitch in pixels), opaque: sw x sh
// of them, block rows [by0, by1) of it. Blocks are summed a block row at a time, column by column first.
void ShrinkRows(const std::uint32_t* from, int pitch, int factor, int sw, int by0, int by1,
                std::uint32_t* small) {
    const int n = sw * factor;
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(n) * 4);
    const Divide divide(static_cast<std::uint32_t>(factor * factor));
    const bool wide = Blender::Current() == Blender::Level::kAvx2;
    for (int by = by0; by < by1; ++by) {
        // The block row's first row is stored, the others added.
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint32_t* row = from + static_cast<std::ptrdiff_t>(by * factor + dy) * pitch;
#ifdef KOTRIL_BLUR_X86
            if (wide) {
                dy == 0 ? AddRowAvx2<true>(row, n, sums.data()) : AddRowAvx2<false>(row, n, sums.data());
                continue;
            }
#endif
            (void)wide;
            dy == 0 ? AddRowScalar<true>(row, n, sums.data()) : AddRowScalar<false>(row, n, sums.data());
        }
        std::uint32_t* out = small + static_cast<std::ptrdiff_t>(by) * sw;
#ifdef KOTRIL_BLUR_X86
        if (wide) {
            AverageRowAvx2(sums.data(), factor, sw, divide, out);
            continue;
        }
#endif
        for (int bx = 0; bx < sw; ++bx)
            out[bx] =
                AverageScalar(sums.data() + static_cast<std::ptrdiff_t>(bx) * factor * 4, factor, divide);
    }
}

// Parts for the helper threads: a few bands each, so one slow band does not hold the rest.
int Parts(int rows) {
    return std::clamp(rows / 16, 1, (Workers::Count() + 1) * 2);
}

// The whole small picture, its block rows shared among the helpers.
void Shrink(const std::uint32_t* from, int pitch, int factor, int sw, int sh, std::uint32_t* small) {
    const int parts = Parts(sh * factor);
    Workers::ForEach(parts, [&](int p) {
        ShrinkRows(from, pitch, factor, sw, sh * p / parts, sh * (p + 1) / parts, small);
    });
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
    const int sw = w / factor, sh = h / factor;
    // A blur of the whole screen over a frame that drew what the last one drew is the last one's: its small
    // picture is stretched back again.
    const bool whole = x == 0 && y == 0 && w == surface->w && h == surface->h;
    const std::uint64_t signature = whole ? OwnFrame::Signature() : 0;
    const bool kept = signature != 0 && signature == _keptSignature && factor == _keptFactor;
    if (kept) {
        OwnFrame::Discard();
        ++_reused;
    } else {
        OwnFrame::Flush();
        // Block averages into a small picture; stretching it back smoothly makes the blur (its pixels are
        // opaque, so drawing it is storing it).
        _small.resize(static_cast<std::size_t>(sw) * sh);
        Shrink(rowAt(0), pitch, factor, sw, sh, _small.data());
        _keptSignature = whole ? signature : 0;
        _keptFactor = factor;
        ++_blurred;
    }
    const int parts = Parts(h);
    Workers::ForEach(parts, [&](int p) {
        const LinearStretch stretch(_small.data(), sw, sw, sh, w, h);  // one each: it keeps mixed rows
        for (int row = h * p / parts; row < h * (p + 1) / parts; ++row)
            stretch.Row(Blender::Current(), row, 0, w, rowAt(row));
    });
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
