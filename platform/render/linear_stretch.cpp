#include "platform/render/linear_stretch.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOTRIL_STRETCH_X86 1
#define KOTRIL_STRETCH_AVX2 __attribute__((target("avx2")))
#endif

namespace {

struct RowPlan {
    const std::uint32_t* upper;
    const std::uint32_t* lower;
    std::int32_t weight;
};

void RowScalar(const RowPlan& r, const LinearStretch::Axis& c, int x0, int n, std::uint32_t* out) {
    const std::int32_t fy = r.weight;
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i;
        const std::uint32_t a = r.upper[c.first[x]], b = r.upper[c.second[x]];
        const std::uint32_t d0 = r.lower[c.first[x]], d1 = r.lower[c.second[x]];
        const std::int32_t fx = c.weight[x];
        std::uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const auto ch = [shift](std::uint32_t p) {
                return static_cast<std::int32_t>((p >> shift) & 255u);
            };
            const std::int32_t top = ch(a) * (128 - fx) + ch(b) * fx;
            const std::int32_t bottom = ch(d0) * (128 - fx) + ch(d1) * fx;
            pixel |= static_cast<std::uint32_t>((top * (128 - fy) + bottom * fy) >> 14) << shift;
        }
        out[i] = pixel;
    }
}

#ifdef KOTRIL_STRETCH_X86

// Four pixels' channels (two per 128-bit lane, widened to 16 bits) of the upper row (a, b) and the lower
// (c, d) mixed. The mix along the row fits 16-bit lanes (a * 128 + (b - a) * fx never leaves 0..32640);
// the mix of the two rows is a multiply-add of each pair into 32 bits.
KOTRIL_STRETCH_AVX2 inline __m256i MixAvx2(__m256i a, __m256i b, __m256i c, __m256i d, __m256i fx,
                                           __m256i rowWeights) {
    const __m256i top =
        _mm256_add_epi16(_mm256_slli_epi16(a, 7), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), fx));
    const __m256i bottom =
        _mm256_add_epi16(_mm256_slli_epi16(c, 7), _mm256_mullo_epi16(_mm256_sub_epi16(d, c), fx));
    const __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(top, bottom), rowWeights);
    const __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(top, bottom), rowWeights);
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, 14), _mm256_srai_epi32(hi, 14));
}

// Eight target pixels at a time.
KOTRIL_STRETCH_AVX2 void RowAvx2(const RowPlan& r, const LinearStretch::Axis& c, int x0, int n,
                                 std::uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rowWeights = _mm256_set1_epi32((r.weight << 16) | (128 - r.weight));
    const auto* upper = reinterpret_cast<const int*>(r.upper);
    const auto* lower = reinterpret_cast<const int*>(r.lower);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const int x = x0 + i;
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.first.data() + x));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.second.data() + x));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.weight.data() + x));
        const __m256i a = _mm256_i32gather_epi32(upper, first, 4),
                      b = _mm256_i32gather_epi32(upper, second, 4);
        const __m256i d0 = _mm256_i32gather_epi32(lower, first, 4),
                      d1 = _mm256_i32gather_epi32(lower, second, 4);
        // Each pixel's weight in its four channel lanes, laid out as the bytes widen.
        const __m256i w2 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i wlo = _mm256_unpacklo_epi32(w2, w2), whi = _mm256_unpackhi_epi32(w2, w2);
        const __m256i lo =
            MixAvx2(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                    _mm256_unpacklo_epi8(d0, zero), _mm256_unpacklo_epi8(d1, zero), wlo, rowWeights);
        const __m256i hi =
            MixAvx2(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                    _mm256_unpackhi_epi8(d0, zero), _mm256_unpackhi_epi8(d1, zero), whi, rowWeights);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    RowScalar(r, c, x0 + i, n - i, out + i);
}

#endif

}  // namespace

void LinearStretch::Axis::Plan(int n, int m) {
    first.resize(static_cast<std::size_t>(m));
    second.resize(static_cast<std::size_t>(m));
    weight.resize(static_cast<std::size_t>(m));
    const std::int64_t step = (static_cast<std::int64_t>(n) << 16) / m;
    for (int i = 0; i < m; ++i) {
        const std::int64_t at = std::max<std::int64_t>(0, step * i + ((step + 1) >> 1) - 32768);
        const int whole = static_cast<int>(std::min<std::int64_t>(at >> 16, n - 1));
        first[static_cast<std::size_t>(i)] = whole;
        second[static_cast<std::size_t>(i)] = std::min(whole + 1, n - 1);
        weight[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((at >> 9) & 127);
    }
}

LinearStretch::LinearStretch(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int w, int h)
    : _src(src), _pitch(srcPitch), _w(std::max(w, 0)), _h(std::max(h, 0)) {
    if (srcW <= 0 || srcH <= 0) _w = _h = 0;
    if (_w == 0 || _h == 0) return;
    _columns.Plan(srcW, _w);
    _rows.Plan(srcH, _h);
}

void LinearStretch::Row(Blender::Level level, int y, int x0, int n, std::uint32_t* out) const {
    if (y < 0 || y >= _h || n <= 0 || x0 < 0 || x0 + n > _w) return;
    const RowPlan r{_src + static_cast<std::ptrdiff_t>(_rows.first[static_cast<std::size_t>(y)]) * _pitch,
                    _src + static_cast<std::ptrdiff_t>(_rows.second[static_cast<std::size_t>(y)]) * _pitch,
                    _rows.weight[static_cast<std::size_t>(y)]};
#ifdef KOTRIL_STRETCH_X86
    if (level == Blender::Level::kAvx2) return RowAvx2(r, _columns, x0, n, out);
#endif
    (void)level;
    RowScalar(r, _columns, x0, n, out);
}

void LinearStretch::Into(Blender::Level level, std::vector<std::uint32_t>& out) const {
    out.resize(static_cast<std::size_t>(_w) * _h);
    for (int y = 0; y < _h; ++y) Row(level, y, 0, _w, out.data() + static_cast<std::ptrdiff_t>(y) * _w);
}

std::vector<std::uint32_t> LinearStretch::Whole(Blender::Level level) const {
    std::vector<std::uint32_t> out;
    Into(level, out);
    return out;
}
