#include "platform/render/blender.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/render/linear_stretch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOTRIL_BLEND_X86 1
#endif

namespace {

// x * y / 255 rounded the way the software renderer rounds its tinted blends.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y + 1;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t Channel(std::uint32_t p, int shift) {
    return (p >> shift) & 255u;
}

inline std::uint32_t FillPixel(std::uint32_t d, RenderColor c) {
    const std::uint32_t a = c.a, inv = 255u - a;
    const std::uint32_t r = Mul255(c.r, a) + Mul255(Channel(d, 16), inv);
    const std::uint32_t g = Mul255(c.g, a) + Mul255(Channel(d, 8), inv);
    const std::uint32_t b = Mul255(c.b, a) + Mul255(Channel(d, 0), inv);
    const std::uint32_t outA = a + Mul255(Channel(d, 24), inv);
    return outA << 24 | r << 16 | g << 8 | b;
}

// An untinted copy: the renderer's plain per-pixel blend, which truncates each product on its own.
inline std::uint32_t PlainPixel(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const std::uint32_t inv = 255u - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((Channel(s, shift) * a) >> 8) + ((Channel(d, shift) * inv) >> 8)) << shift;
    return out | (((255u * a) >> 8) + ((Channel(d, 24) * inv) >> 8)) << 24;
}

inline std::uint32_t TintedPixel(std::uint32_t d, std::uint32_t s, RenderColor t) {
    const std::uint32_t a = Mul255(s >> 24, t.a), inv = 255u - a;
    const std::uint32_t r = Mul255(Mul255(Channel(s, 16), t.r), a) + Mul255(Channel(d, 16), inv);
    const std::uint32_t g = Mul255(Mul255(Channel(s, 8), t.g), a) + Mul255(Channel(d, 8), inv);
    const std::uint32_t b = Mul255(Mul255(Channel(s, 0), t.b), a) + Mul255(Channel(d, 0), inv);
    return (a + Mul255(Channel(d, 24), inv)) << 24 | r << 16 | g << 8 | b;
}

bool IsWhite(RenderColor t) {
    return t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255;
}

std::uint32_t Opaque(RenderColor c) {
    return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

void FillScalar(std::uint32_t* dst, int n, RenderColor c) {
    if (c.a == 255) {
        std::fill(dst, dst + n, Opaque(c));
        return;
    }
    for (int i = 0; i < n; ++i) dst[i] = FillPixel(dst[i], c);
}

void CopyScalar(std::uint32_t* dst, const std::uint32_t* src, int n, RenderColor t) {
    if (IsWhite(t)) {
        for (int i = 0; i < n; ++i) dst[i] = PlainPixel(dst[i], src[i]);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = TintedPixel(dst[i], src[i], t);
    }
}

// A turned copy's source, and one row's 16.16 steps through it: pixel k of the row reads the source at
// ((u + k * stepU) >> 16, (v + k * stepV) >> 16), clamped to the source, then mirrored.
struct TurnedSource {
    const std::uint32_t* pixels;
    int pitch, w, h;
    bool flipX, flipY;
    std::uint32_t* gathered;  // room for one row of the screen box
};

struct TurnedSteps {
    std::int64_t u, v, stepU, stepV;
};

// std::llround(x * 65536) without the library call.
std::int64_t Fixed16(float x) {
    const float f = x * 65536.0f;
    if (!(std::fabs(f) < 0x1p62f)) return std::llround(f);
    const auto i = static_cast<std::int64_t>(f);   // towards zero, exactly
    const float rest = f - static_cast<float>(i);  // exact: i is a float's whole part
    return rest >= 0.5f ? i + 1 : rest <= -0.5f ? i - 1 : i;
}

[[gnu::always_inline]] inline void GatherScalar(std::uint32_t* out, int n, const TurnedSource& from,
                                                const TurnedSteps& at) {
    std::int64_t u = at.u, v = at.v;
    for (int k = 0; k < n; ++k, u += at.stepU, v += at.stepV) {
        int iu = static_cast<int>(std::clamp<std::int64_t>(u >> 16, 0, from.w - 1));
        int iv = static_cast<int>(std::clamp<std::int64_t>(v >> 16, 0, from.h - 1));
        if (from.flipX) iu = from.w - 1 - iu;
        if (from.flipY) iv = from.h - 1 - iv;
        out[k] = from.pixels[static_cast<std::ptrdiff_t>(iv) * from.pitch + iu];
    }
}

// A turned drawing's rows: where each pixel centre of the screen box falls in the source.
struct TurnedRows {
    Blender::Turn turn;
    float c, s;                 // the turn's cosine and sine
    float sx, sy;               // source pixels per screen pixel, before the turn
    float du, dv;               // source steps per pixel along a row
    float rowU, rowV;           // the parts of a row's first source position that do not change with the row
    std::int64_t stepU, stepV;  // du and dv in 16.16
    int srcW, srcH;
    PixelRect box;
};

// A row's run of pixels whose centres map inside the source, and the source position of its first one.
struct TurnedRun {
    int first = 0, n = 0;
    float u = 0, v = 0;
};

// Whether the row's pixel i maps inside the source.
inline bool Inside(const TurnedRows& g, float u0, float v0, int i) {
    const float u = u0 + i * g.du, v = v0 + i * g.dv;
    return u >= 0 && v >= 0 && u < g.srcW && v < g.srcH;
}

// The run is solved for, then its ends checked pixel by pixel, as float rounding may put the solved ends
// one pixel off. Inlined: a call per row cost the plain levels some 5 % of their turned frame.
[[gnu::always_inline]] inline TurnedRun SolveRow(const TurnedRows& g, int y) {
    const float ey = y + 0.5f - g.turn.pivotY;
    const float u0 = (g.rowU + ey * g.s - g.turn.x) * g.sx;
    const float v0 = (g.rowV + ey * g.c - g.turn.y) * g.sy;
    float lo = 0, hi = static_cast<float>(g.box.w);
    const auto bound = [&](float f0, float df, float limit) {
        if (df == 0) {
            if (f0 < 0 || f0 >= limit) hi = -1e30f;  // the whole row is off the source
            return;
        }
        const float a = -f0 / df, b = (limit - f0) / df;
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    };
    bound(u0, g.du, static_cast<float>(g.srcW));
    bound(v0, g.dv, static_cast<float>(g.srcH));
    if (!(hi > lo - 2)) return {};
    int first = std::clamp(static_cast<int>(std::floor(lo)), 0, g.box.w - 1);
    int last = std::clamp(static_cast<int>(std::ceil(hi)), 0, g.box.w - 1);
    while (first <= last && !Inside(g, u0, v0, first)) ++first;
    while (first > 0 && Inside(g, u0, v0, first - 1)) --first;
    while (last >= first && !Inside(g, u0, v0, last)) --last;
    while (last + 1 < g.box.w && Inside(g, u0, v0, last + 1)) ++last;
    if (last < first) return {};
    return {first, last - first + 1, u0 + first * g.du, v0 + first * g.dv};
}

// Source steps in 16.16 fixed point along the run; clamped, as the last steps may round past the edge.
TurnedSteps StepsOf(const TurnedRows& g, const TurnedRun& run) {
    return {Fixed16(run.u), Fixed16(run.v), g.stepU, g.stepV};
}

// One row's run gathered into a row buffer and blended at `level`; a null source fills it with `tint`.
void DrawRun(Blender::Level level, PixelView dst, const TurnedRows& g, const TurnedSource* from,
             RenderColor tint, int y, const TurnedRun& run) {
    if (run.n <= 0) return;
    std::uint32_t* to = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch + g.box.x + run.first;
    if (!from) return Blender::FillRow(level, to, run.n, tint);
    GatherScalar(from->gathered, run.n, *from, StepsOf(g, run));
    Blender::CopyRow(level, to, from->gathered, run.n, tint);
}

#ifdef KOTRIL_BLEND_X86

// What a tint does to a wholly opaque source pixel: its alpha becomes the tint's, so a group of such pixels
// needs no per-pixel alpha, and a white or black tint colour drops a product.
struct TintPlan {
    bool plain;        // white, whole alpha: the untinted blend
    bool whiteColour;  // colour times 255 is the colour
    bool blackColour;  // colour times 0 is 0: an opaque group is a blended fill
    bool whole;        // alpha 255: an opaque group is stored without reading the target
    explicit TintPlan(RenderColor t)
        : plain(IsWhite(t)),
          whiteColour(t.r == 255 && t.g == 255 && t.b == 255),
          blackColour(t.r == 0 && t.g == 0 && t.b == 0),
          whole(t.a == 255) {}
};

// Eight 16-bit lanes hold two pixels (b, g, r, a each). x * y + 1 fits 16 bits (at most 255 * 255 + 1),
// and the renderer's (t + (t >> 8)) >> 8 is the high half of t * 257.
inline __m128i Mul255x8(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(1));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

inline __m128i AlphaLanes(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

inline __m128i Lanes8(int b, int g, int r, int a) {
    return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r),
                          static_cast<short>(a), static_cast<short>(b), static_cast<short>(g),
                          static_cast<short>(r), static_cast<short>(a));
}

void FillSse2(std::uint32_t* dst, int n, RenderColor c) {
    int i = 0;
    if (c.a == 255) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(Opaque(c)));
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128i keep = Lanes8(Mul255(c.b, c.a), Mul255(c.g, c.a), Mul255(c.r, c.a), c.a);
        const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - c.a));
        for (; i + 4 <= n; i += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            const __m128i lo = _mm_add_epi16(keep, Mul255x8(_mm_unpacklo_epi8(d, zero), inv));
            const __m128i hi = _mm_add_epi16(keep, Mul255x8(_mm_unpackhi_epi8(d, zero), inv));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
        }
    }
    FillScalar(dst + i, n - i, c);
}

inline __m128i TintedHalf(__m128i d, __m128i s, __m128i tint, __m128i colourMask, __m128i alpha255) {
    const __m128i st = Mul255x8(s, tint);
    const __m128i a = AlphaLanes(st);
    const __m128i full = _mm_or_si128(_mm_and_si128(st, colourMask), alpha255);
    return _mm_add_epi16(Mul255x8(full, a), Mul255x8(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
}

// The tinted blend of wholly opaque source pixels: alpha is the tint's in every lane. `tint` carries 255
// in its alpha lane, `tintAlpha` the tint's alpha in all four.
inline __m128i SolidHalf(__m128i d, __m128i s, const TintPlan& plan, __m128i tint, __m128i tintAlpha,
                         __m128i keep, __m128i inv) {
    if (plan.blackColour) return _mm_add_epi16(keep, Mul255x8(d, inv));
    const __m128i st = plan.whiteColour ? s : Mul255x8(s, tint);
    return _mm_add_epi16(Mul255x8(st, tintAlpha), Mul255x8(d, inv));
}

inline __m128i PlainHalf(__m128i d, __m128i s, __m128i alpha255) {
    const __m128i a = AlphaLanes(s);
    const __m128i full = _mm_or_si128(s, alpha255);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(full, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a)), 8));
}

void CopySse2(std::uint32_t* dst, const std::uint32_t* src, int n, RenderColor t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alpha255 = Lanes8(0, 0, 0, 255);
    const __m128i colourMask = Lanes8(-1, -1, -1, 0);
    const TintPlan plan(t);
    const __m128i tint = Lanes8(t.b, t.g, t.r, t.a);
    const __m128i solidTint = Lanes8(t.b, t.g, t.r, 255);
    const __m128i tintAlpha = _mm_set1_epi16(t.a);
    const __m128i keep = Lanes8(Mul255(t.b, t.a), Mul255(t.g, t.a), Mul255(t.r, t.a), t.a);
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - t.a));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sa = _mm_and_si128(s, alphaBits);
        const __m128i clear = _mm_cmpeq_epi32(sa, zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        const __m128i solid = _mm_cmpeq_epi32(sa, alphaBits);
        const bool allSolid = _mm_movemask_epi8(solid) == 0xFFFF;
        if (allSolid && plan.plain) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if (allSolid && plan.whole) {
            // The target shows nowhere: the tinted source is stored.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_packus_epi16(Mul255x8(slo, solidTint), Mul255x8(shi, solidTint)));
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        __m128i out;
        if (plan.plain) {
            out = _mm_packus_epi16(PlainHalf(dlo, slo, alpha255), PlainHalf(dhi, shi, alpha255));
            // Whole-alpha pixels are copied and clear ones kept, as the scalar form does.
            out = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, out));
            out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        } else if (allSolid) {
            out = _mm_packus_epi16(SolidHalf(dlo, slo, plan, solidTint, tintAlpha, keep, inv),
                                   SolidHalf(dhi, shi, plan, solidTint, tintAlpha, keep, inv));
        } else {
            out = _mm_packus_epi16(TintedHalf(dlo, slo, tint, colourMask, alpha255),
                                   TintedHalf(dhi, shi, tint, colourMask, alpha255));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    CopyScalar(dst + i, src + i, n - i, t);
}

#define KOTRIL_AVX2 __attribute__((target("avx2")))

KOTRIL_AVX2 inline __m256i Mul255x16(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(1));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Each pixel's alpha word in its four lanes.
KOTRIL_AVX2 inline __m256i AlphaLanes16(__m256i x) {
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                            7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(x, spread);
}

KOTRIL_AVX2 inline __m256i Lanes16(int b, int g, int r, int a) {
    return _mm256_broadcastsi128_si256(Lanes8(b, g, r, a));
}

KOTRIL_AVX2 void FillAvx2(std::uint32_t* dst, int n, RenderColor c) {
    int i = 0;
    if (c.a == 255) {
        const __m256i v = _mm256_set1_epi32(static_cast<int>(Opaque(c)));
        for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
    } else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i keep = Lanes16(Mul255(c.b, c.a), Mul255(c.g, c.a), Mul255(c.r, c.a), c.a);
        const __m256i inv = _mm256_set1_epi16(static_cast<short>(255 - c.a));
        for (; i + 8 <= n; i += 8) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            const __m256i lo = _mm256_add_epi16(keep, Mul255x16(_mm256_unpacklo_epi8(d, zero), inv));
            const __m256i hi = _mm256_add_epi16(keep, Mul255x16(_mm256_unpackhi_epi8(d, zero), inv));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
        }
    }
    FillSse2(dst + i, n - i, c);
}

KOTRIL_AVX2 inline __m256i TintedHalf16(__m256i d, __m256i s, __m256i tint, __m256i colourMask,
                                        __m256i alpha255) {
    const __m256i st = Mul255x16(s, tint);
    const __m256i a = AlphaLanes16(st);
    const __m256i full = _mm256_or_si256(_mm256_and_si256(st, colourMask), alpha255);
    return _mm256_add_epi16(Mul255x16(full, a), Mul255x16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
}

KOTRIL_AVX2 inline __m256i SolidHalf16(__m256i d, __m256i s, const TintPlan& plan, __m256i tint,
                                       __m256i tintAlpha, __m256i keep, __m256i inv) {
    if (plan.blackColour) return _mm256_add_epi16(keep, Mul255x16(d, inv));
    const __m256i st = plan.whiteColour ? s : Mul255x16(s, tint);
    return _mm256_add_epi16(Mul255x16(st, tintAlpha), Mul255x16(d, inv));
}

KOTRIL_AVX2 inline __m256i PlainHalf16(__m256i d, __m256i s, __m256i alpha255) {
    const __m256i a = AlphaLanes16(s);
    const __m256i full = _mm256_or_si256(s, alpha255);
    return _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_mullo_epi16(full, a), 8),
        _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)), 8));
}

template <bool kMasked>
KOTRIL_AVX2 inline __m256i Load(const std::uint32_t* p, __m256i mask) {
    if constexpr (kMasked) return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask);
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

template <bool kMasked>
KOTRIL_AVX2 inline void Store(std::uint32_t* p, __m256i mask, __m256i v) {
    if constexpr (kMasked) return _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Eight pixels of a copy at a time, with what the tint makes of them worked out once.
struct CopyAvx2Group {
    __m256i zero, alphaBits, alpha255, colourMask, tint, solidTint, tintAlpha, keep, inv;
    TintPlan plan;

    KOTRIL_AVX2 explicit CopyAvx2Group(RenderColor t)
        : zero(_mm256_setzero_si256()),
          alphaBits(_mm256_set1_epi32(static_cast<int>(0xFF000000u))),
          alpha255(Lanes16(0, 0, 0, 255)),
          colourMask(Lanes16(-1, -1, -1, 0)),
          tint(Lanes16(t.b, t.g, t.r, t.a)),
          solidTint(Lanes16(t.b, t.g, t.r, 255)),
          tintAlpha(_mm256_set1_epi16(t.a)),
          keep(Lanes16(Mul255(t.b, t.a), Mul255(t.g, t.a), Mul255(t.r, t.a), t.a)),
          inv(_mm256_set1_epi16(static_cast<short>(255 - t.a))),
          plan(t) {}

    // The first `mask` lanes only, for a row's last few pixels: the others are neither read nor written.
    template <bool kMasked>
    KOTRIL_AVX2 void Blend(std::uint32_t* dst, const std::uint32_t* src, __m256i mask) const {
        BlendPixels<kMasked>(dst, Load<kMasked>(src, mask), mask);
    }

    // The same with the source pixels already in a register (lanes off the mask clear).
    template <bool kMasked>
    KOTRIL_AVX2 void BlendPixels(std::uint32_t* dst, __m256i s, __m256i mask) const {
        const __m256i sa = _mm256_and_si256(s, alphaBits);
        const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
        if (_mm256_movemask_epi8(clear) == -1) return;
        const __m256i solid = _mm256_cmpeq_epi32(sa, alphaBits);
        const bool allSolid = _mm256_movemask_epi8(solid) == -1;
        if (allSolid && plan.plain) return Store<kMasked>(dst, mask, s);
        const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        if (allSolid && plan.whole)
            return Store<kMasked>(dst, mask,
                                  _mm256_packus_epi16(Mul255x16(slo, solidTint), Mul255x16(shi, solidTint)));
        const __m256i d = Load<kMasked>(dst, mask);
        const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        __m256i out;
        if (plan.plain) {
            out = _mm256_packus_epi16(PlainHalf16(dlo, slo, alpha255), PlainHalf16(dhi, shi, alpha255));
            out = _mm256_blendv_epi8(out, s, solid);
            out = _mm256_blendv_epi8(out, d, clear);
        } else if (allSolid) {
            out = _mm256_packus_epi16(SolidHalf16(dlo, slo, plan, solidTint, tintAlpha, keep, inv),
                                      SolidHalf16(dhi, shi, plan, solidTint, tintAlpha, keep, inv));
        } else {
            out = _mm256_packus_epi16(TintedHalf16(dlo, slo, tint, colourMask, alpha255),
                                      TintedHalf16(dhi, shi, tint, colourMask, alpha255));
        }
        Store<kMasked>(dst, mask, out);
    }
};

KOTRIL_AVX2 void CopyAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, RenderColor t) {
    const CopyAvx2Group group(t);
    const __m256i all = _mm256_set1_epi32(-1);
    int i = 0;
    for (; i + 8 <= n; i += 8) group.Blend<false>(dst + i, src + i, all);
    if (i == n) return;
    // The row's last few pixels through the same steps, masked (masked-off source lanes read as clear).
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    group.Blend<true>(dst + i, src + i, mask);
}

// Whether every step of an n-pixel row, and every source index, fits a 32-bit lane.
bool FitsLanes(const TurnedSource& from, const TurnedSteps& at, int n) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const auto fits = [](std::int64_t x) { return x >= -kMax && x <= kMax; };
    if (!fits(at.u) || !fits(at.v) || !fits(at.stepU) || !fits(at.stepV)) return false;
    if (!fits(at.u + (n - 1) * at.stepU) || !fits(at.v + (n - 1) * at.stepV)) return false;
    return static_cast<std::int64_t>(from.h - 1) * from.pitch + from.w - 1 <= kMax;
}

// The low 32 bits as a lane holds them.
int Lane(std::int64_t x) {
    return static_cast<int>(static_cast<std::uint32_t>(x));
}

struct TurnedLanes {
    __m256i zero, lastU, lastV, pitch;
    const int* pixels;
    bool flipX, flipY;
};

// Eight source pixels at once: the scalar gather's shifts, clamps and mirrors in lanes.
KOTRIL_AVX2 inline __m256i GatherAvx2(const TurnedLanes& l, __m256i u, __m256i v) {
    __m256i iu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), l.zero), l.lastU);
    __m256i iv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), l.zero), l.lastV);
    if (l.flipX) iu = _mm256_sub_epi32(l.lastU, iu);
    if (l.flipY) iv = _mm256_sub_epi32(l.lastV, iv);
    // Eight plain loads: as fast here as the gather instruction, and not slow where that is microcoded.
    alignas(32) int at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_mullo_epi32(iv, l.pitch), iu));
    const int* p = l.pixels;
    return _mm256_setr_epi32(p[at[0]], p[at[1]], p[at[2]], p[at[3]], p[at[4]], p[at[5]], p[at[6]], p[at[7]]);
}

// Turned rows gathered and blended eight pixels at a time, with no row buffer between, and the tint's
// and the source's lanes set up once for all rows.
struct TurnedAvx2 {
    CopyAvx2Group group;
    TurnedLanes lanes;
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);

    KOTRIL_AVX2 TurnedAvx2(const TurnedSource& from, RenderColor tint)
        : group(tint),
          lanes{_mm256_setzero_si256(),
                _mm256_set1_epi32(from.w - 1),
                _mm256_set1_epi32(from.h - 1),
                _mm256_set1_epi32(from.pitch),
                reinterpret_cast<const int*>(from.pixels),
                from.flipX,
                from.flipY} {}

    // Lanes past the row's end may wrap, but their clamped indices stay inside the source and their pixels
    // are masked off.
    KOTRIL_AVX2 void Row(std::uint32_t* dst, int n, const TurnedSteps& at) const {
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(Lane(at.u)),
                                     _mm256_mullo_epi32(index, _mm256_set1_epi32(Lane(at.stepU))));
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(Lane(at.v)),
                                     _mm256_mullo_epi32(index, _mm256_set1_epi32(Lane(at.stepV))));
        const __m256i stepU = _mm256_set1_epi32(Lane(at.stepU * 8));
        const __m256i stepV = _mm256_set1_epi32(Lane(at.stepV * 8));
        const __m256i all = _mm256_set1_epi32(-1);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            group.BlendPixels<false>(dst + i, GatherAvx2(lanes, u, v), all);
            u = _mm256_add_epi32(u, stepU);
            v = _mm256_add_epi32(v, stepV);
        }
        if (i == n) return;
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), index);
        group.BlendPixels<true>(dst + i, _mm256_and_si256(GatherAvx2(lanes, u, v), mask), mask);
    }
};

// The row solving's bound for eight rows at once, in the same float steps (std::min(a, b) is
// _mm256_min_ps(b, a), std::max(a, b) is _mm256_max_ps(b, a)).
KOTRIL_AVX2 inline void Bound8(__m256 f0, float df, float limit, __m256& lo, __m256& hi) {
    const __m256 lim = _mm256_set1_ps(limit);
    if (df == 0) {
        const __m256 off = _mm256_or_ps(_mm256_cmp_ps(f0, _mm256_setzero_ps(), _CMP_LT_OQ),
                                        _mm256_cmp_ps(f0, lim, _CMP_GE_OQ));
        hi = _mm256_blendv_ps(hi, _mm256_set1_ps(-1e30f), off);
        return;
    }
    const __m256 d = _mm256_set1_ps(df);
    const __m256 a = _mm256_div_ps(_mm256_xor_ps(f0, _mm256_set1_ps(-0.0f)), d);
    const __m256 b = _mm256_div_ps(_mm256_sub_ps(lim, f0), d);
    lo = _mm256_max_ps(_mm256_min_ps(b, a), lo);
    hi = _mm256_min_ps(_mm256_max_ps(b, a), hi);
}

// Inside() at pixel i of eight rows, as a bit per row.
KOTRIL_AVX2 inline int Inside8(const TurnedRows& g, __m256 u0, __m256 v0, __m256i i) {
    const __m256 fi = _mm256_cvtepi32_ps(i);
    const __m256 u = _mm256_add_ps(u0, _mm256_mul_ps(fi, _mm256_set1_ps(g.du)));
    const __m256 v = _mm256_add_ps(v0, _mm256_mul_ps(fi, _mm256_set1_ps(g.dv)));
    const __m256 zero = _mm256_setzero_ps();
    const __m256 in = _mm256_and_ps(
        _mm256_and_ps(_mm256_cmp_ps(u, zero, _CMP_GE_OQ), _mm256_cmp_ps(v, zero, _CMP_GE_OQ)),
        _mm256_and_ps(_mm256_cmp_ps(u, _mm256_set1_ps(static_cast<float>(g.srcW)), _CMP_LT_OQ),
                      _mm256_cmp_ps(v, _mm256_set1_ps(static_cast<float>(g.srcH)), _CMP_LT_OQ)));
    return _mm256_movemask_ps(in);
}

// SolveRow for the `count` (at most 8) rows from y on: the solved ends and the pixels next to them checked
// in lanes. A row whose ends walk further than one pixel (or whose run is empty) is solved again on its own.
KOTRIL_AVX2 void SolveRowsAvx2(const TurnedRows& g, int y, int count, TurnedRun* out) {
    const __m256i rows = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 ey = _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(rows), _mm256_set1_ps(0.5f)),
                                    _mm256_set1_ps(g.turn.pivotY));
    const __m256 u0 = _mm256_mul_ps(
        _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(g.rowU), _mm256_mul_ps(ey, _mm256_set1_ps(g.s))),
                      _mm256_set1_ps(g.turn.x)),
        _mm256_set1_ps(g.sx));
    const __m256 v0 = _mm256_mul_ps(
        _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(g.rowV), _mm256_mul_ps(ey, _mm256_set1_ps(g.c))),
                      _mm256_set1_ps(g.turn.y)),
        _mm256_set1_ps(g.sy));
    __m256 lo = _mm256_setzero_ps(), hi = _mm256_set1_ps(static_cast<float>(g.box.w));
    Bound8(u0, g.du, static_cast<float>(g.srcW), lo, hi);
    Bound8(v0, g.dv, static_cast<float>(g.srcH), lo, hi);
    const int some =
        _mm256_movemask_ps(_mm256_cmp_ps(hi, _mm256_sub_ps(lo, _mm256_set1_ps(2.0f)), _CMP_GT_OQ));
    const __m256i zero = _mm256_setzero_si256(), lastPixel = _mm256_set1_epi32(g.box.w - 1);
    const __m256i one = _mm256_set1_epi32(1);
    // Rows with no run may hold anything here; only their bit in `some` is read.
    const __m256i first =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(_mm256_floor_ps(lo)), zero), lastPixel);
    const __m256i last =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(_mm256_ceil_ps(hi)), zero), lastPixel);
    const int inBefore = Inside8(g, u0, v0, _mm256_sub_epi32(first, one));
    const int inFirst = Inside8(g, u0, v0, first);
    const int inAfterFirst = Inside8(g, u0, v0, _mm256_add_epi32(first, one));
    const int inBeforeLast = Inside8(g, u0, v0, _mm256_sub_epi32(last, one));
    const int inLast = Inside8(g, u0, v0, last);
    const int inAfter = Inside8(g, u0, v0, _mm256_add_epi32(last, one));
    alignas(32) int firsts[8], lasts[8];
    alignas(32) float us[8], vs[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(firsts), first);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lasts), last);
    _mm256_store_ps(us, u0);
    _mm256_store_ps(vs, v0);
    for (int k = 0; k < count; ++k) {
        const int bit = 1 << k;
        if (!(some & bit)) {
            out[k] = {};
            continue;
        }
        int f = firsts[k], l = lasts[k];
        bool settled = f <= l;
        // The first end is the solved pixel or the one after it, the last the solved one or the one before.
        if (settled && (inFirst & bit))
            settled = f == 0 || !(inBefore & bit);
        else if (settled && f + 1 <= l && (inAfterFirst & bit))
            ++f;
        else
            settled = false;
        if (settled && (inLast & bit))
            settled = l + 1 == g.box.w || !(inAfter & bit);
        else if (settled && l - 1 >= f && (inBeforeLast & bit))
            --l;
        else
            settled = false;
        out[k] = settled ? TurnedRun{f, l - f + 1, us[k] + f * g.du, vs[k] + f * g.dv} : SolveRow(g, y + k);
    }
}

KOTRIL_AVX2 void DrawTurnedAvx2(PixelView dst, const TurnedRows& g, const TurnedSource* from,
                                RenderColor tint) {
    const TurnedAvx2 rows(from ? *from : TurnedSource{nullptr, 1, 1, 1, false, false, nullptr}, tint);
    TurnedRun runs[8];
    const int end = g.box.y + g.box.h;
    for (int y = g.box.y; y < end;) {
        const int count = std::min(8, end - y);
        SolveRowsAvx2(g, y, count, runs);
        for (int k = 0; k < count; ++k) {
            const TurnedRun& run = runs[k];
            if (run.n <= 0) continue;
            const TurnedSteps at = from ? StepsOf(g, run) : TurnedSteps{};
            if (!from || !FitsLanes(*from, at, run.n)) {
                DrawRun(Blender::Level::kAvx2, dst, g, from, tint, y + k, run);
                continue;
            }
            rows.Row(dst.pixels + static_cast<std::ptrdiff_t>(y + k) * dst.pitch + g.box.x + run.first, run.n,
                     at);
        }
        y += count;
    }
}

#endif  // KOTRIL_BLEND_X86

// `rect` cut to `clip` and to the view; false when nothing is left.
bool Cut(PixelRect& rect, const PixelRect& clip, const PixelView& view) {
    const int x0 = std::max({rect.x, clip.x, 0});
    const int y0 = std::max({rect.y, clip.y, 0});
    const int x1 = std::min({rect.x + rect.w, clip.x + clip.w, view.width});
    const int y1 = std::min({rect.y + rect.h, clip.y + clip.h, view.height});
    if (x1 <= x0 || y1 <= y0) return false;
    rect = PixelRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

void Prefetch(const std::uint32_t* src, const std::uint32_t* dst, int n) {
#ifdef KOTRIL_BLEND_X86
    for (int i = 0; i < n; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(src + i), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(dst + i), _MM_HINT_T0);
    }
#else
    (void)src, (void)dst, (void)n;
#endif
}

}  // namespace

Blender::Level Blender::Best() {
#ifdef KOTRIL_BLEND_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Level::kAvx2;
    return Level::kSse2;
#else
    return Level::kScalar;
#endif
}

void Blender::Use(Level level) {
    _level = std::min(level, Best());
}

void Blender::FillRow(Level level, std::uint32_t* dst, int n, RenderColor colour) {
#ifdef KOTRIL_BLEND_X86
    if (level == Level::kAvx2) return FillAvx2(dst, n, colour);
    if (level == Level::kSse2) return FillSse2(dst, n, colour);
#endif
    (void)level;
    FillScalar(dst, n, colour);
}

void Blender::CopyRow(Level level, std::uint32_t* dst, const std::uint32_t* src, int n, RenderColor tint) {
#ifdef KOTRIL_BLEND_X86
    if (level == Level::kAvx2) return CopyAvx2(dst, src, n, tint);
    if (level == Level::kSse2) return CopySse2(dst, src, n, tint);
#endif
    (void)level;
    CopyScalar(dst, src, n, tint);
}

void Blender::StoreRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#ifdef KOTRIL_BLEND_X86
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
#endif
    for (; i < n; ++i) dst[i] = src[i];
}

void Blender::Fill(PixelView dst, PixelRect rect, const PixelRect& clip, RenderColor colour) {
    if (colour.a == 0 || !dst.pixels || !Cut(rect, clip, dst)) return;
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        FillRow(_level, dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch + rect.x, rect.w, colour);
}

void Blender::Copy(PixelView dst, int x, int y, const PixelRect& clip, const std::uint32_t* src, int srcPitch,
                   int w, int h, RenderColor tint) {
    PixelRect rect{x, y, w, h};
    if (tint.a == 0 || !dst.pixels || !src || !Cut(rect, clip, dst)) return;
    const std::uint32_t* from = src + static_cast<std::ptrdiff_t>(rect.y - y) * srcPitch + (rect.x - x);
    std::uint32_t* to = dst.pixels + static_cast<std::ptrdiff_t>(rect.y) * dst.pitch + rect.x;
    for (int row = 0; row < rect.h; ++row, from += srcPitch, to += dst.pitch) {
        // Rows of a picture are far apart in memory for the processor's own prefetching: ask for the
        // rows two ahead while this one blends.
        if (row + 2 < rect.h)
            Prefetch(from + 2 * static_cast<std::ptrdiff_t>(srcPitch), to + 2 * dst.pitch, rect.w);
        CopyRow(_level, to, from, rect.w, tint);
    }
}

void Blender::CopyScaled(PixelView dst, const PixelRect& at, const PixelRect& clip, const std::uint32_t* src,
                         int srcPitch, int srcW, int srcH, RenderColor tint) {
    PixelRect rect = at;
    if (tint.a == 0 || !dst.pixels || !src || srcW <= 0 || srcH <= 0 || !Cut(rect, clip, dst)) return;
    static thread_local LinearStretch stretch;
    stretch.Reset(src, srcPitch, srcW, srcH, at.w, at.h);
    static thread_local std::vector<std::uint32_t> row;
    row.resize(static_cast<std::size_t>(rect.w));
    std::uint32_t* to = dst.pixels + static_cast<std::ptrdiff_t>(rect.y) * dst.pitch + rect.x;
    for (int y = rect.y; y < rect.y + rect.h; ++y, to += dst.pitch) {
        stretch.Row(_level, y - at.y, rect.x - at.x, rect.w, row.data());
        CopyRow(_level, to, row.data(), rect.w, tint);
    }
}

void Blender::CopyTurned(PixelView dst, const PixelRect& clip, const std::uint32_t* src, int srcPitch,
                         int srcW, int srcH, const Turn& turn, RenderColor tint) {
    if (src) DrawTurned(dst, clip, src, srcPitch, srcW, srcH, turn, tint);
}

void Blender::FillTurned(PixelView dst, const PixelRect& clip, const Turn& turn, RenderColor colour) {
    DrawTurned(dst, clip, nullptr, 1, 1, 1, turn, colour);
}

PixelRect Blender::TurnedBox(const Turn& turn) {
    const float rad = turn.degrees * 3.14159265f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int k = 0; k < 4; ++k) {
        const float dx = turn.x + (k & 1 ? turn.w : 0) - turn.pivotX;
        const float dy = turn.y + (k & 2 ? turn.h : 0) - turn.pivotY;
        const float px = turn.pivotX + dx * c - dy * s, py = turn.pivotY + dx * s + dy * c;
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    PixelRect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) - box.x + 1;
    box.h = static_cast<int>(std::ceil(maxY)) - box.y + 1;
    return box;
}

void Blender::DrawTurned(PixelView dst, const PixelRect& clip, const std::uint32_t* src, int srcPitch,
                         int srcW, int srcH, const Turn& turn, RenderColor tint) {
    if (tint.a == 0 || !dst.pixels || srcW <= 0 || srcH <= 0 || !(turn.w > 0) || !(turn.h > 0)) return;
    const float rad = turn.degrees * 3.14159265f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    // The screen box of the four turned corners, cut to the clip and the view.
    PixelRect box = TurnedBox(turn);
    if (!Cut(box, clip, dst)) return;
    // Source position of a pixel centre: turned back about the pivot, then scaled into the source.
    TurnedRows g{};
    g.turn = turn;
    g.c = c, g.s = s;
    g.sx = srcW / turn.w, g.sy = srcH / turn.h;
    g.du = c * g.sx, g.dv = -s * g.sy;
    const float ex = box.x + 0.5f - turn.pivotX;
    g.rowU = turn.pivotX + ex * c;
    g.rowV = turn.pivotY - ex * s;
    g.stepU = Fixed16(g.du), g.stepV = Fixed16(g.dv);
    g.srcW = srcW, g.srcH = srcH;
    g.box = box;
    static thread_local std::vector<std::uint32_t> gathered;
    gathered.resize(static_cast<std::size_t>(box.w));
    const TurnedSource from{src, srcPitch, srcW, srcH, turn.flipX, turn.flipY, gathered.data()};
#ifdef KOTRIL_BLEND_X86
    if (_level == Level::kAvx2) return DrawTurnedAvx2(dst, g, src ? &from : nullptr, tint);
#endif
    for (int y = box.y; y < box.y + box.h; ++y)
        DrawRun(_level, dst, g, src ? &from : nullptr, tint, y, SolveRow(g, y));
}
