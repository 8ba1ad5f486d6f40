#include "platform/render/linear_stretch.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/workers.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOTRIL_STRETCH_X86 1
#define KOTRIL_STRETCH_AVX2 __attribute__((target("avx2")))
#endif

namespace {

// Source row `row` mixed along the row for target columns [x0, x0 + n): a (128 - fx) + b fx per channel.
void MixScalar(const std::uint32_t* row, const LinearStretch::Axis& c, int x0, int n, std::uint16_t* out) {
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i;
        const std::uint32_t a = row[c.first[x]], b = row[c.second[x]];
        const std::int32_t fx = c.weight[x];
        for (int k = 0; k < 4; ++k) {
            const auto ch = [k](std::uint32_t p) { return static_cast<std::int32_t>((p >> (8 * k)) & 255u); };
            out[i * 4 + k] = static_cast<std::uint16_t>(ch(a) * (128 - fx) + ch(b) * fx);
        }
    }
}

// Two mixed rows into n target pixels: (top (128 - fy) + bottom fy) >> 14 per channel.
void JoinScalar(const std::uint16_t* top, const std::uint16_t* bottom, std::int32_t fy, int n,
                std::uint32_t* out) {
    for (int i = 0; i < n; ++i) {
        std::uint32_t pixel = 0;
        for (int k = 0; k < 4; ++k)
            pixel |= static_cast<std::uint32_t>((top[i * 4 + k] * (128 - fy) + bottom[i * 4 + k] * fy) >> 14)
                     << (8 * k);
        out[i] = pixel;
    }
}

#ifdef KOTRIL_STRETCH_X86

// a * 128 + (b - a) * fx in 16-bit lanes: it never leaves 0..32640.
KOTRIL_STRETCH_AVX2 inline __m256i MixLanes(__m256i a, __m256i b, __m256i fx) {
    return _mm256_add_epi16(_mm256_slli_epi16(a, 7), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), fx));
}

// The pixels at `index` (each 0..15) of the sixteen in `low` then `high`.
KOTRIL_STRETCH_AVX2 inline __m256i PickOf16(__m256i low, __m256i high, __m256i index) {
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, index),
                              _mm256_permutevar8x32_epi32(high, index),
                              _mm256_cmpgt_epi32(index, _mm256_set1_epi32(7)));
}

// Eight target pixels at a time: the two source pixels gathered, widened to 16 bits, mixed, and stored in
// target order.
KOTRIL_STRETCH_AVX2 void MixAvx2(const std::uint32_t* row, const LinearStretch::Axis& c, int x0, int n,
                                 std::uint16_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const auto* pixels = reinterpret_cast<const int*>(row);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const int x = x0 + i;
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.first.data() + x));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.second.data() + x));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.weight.data() + x));
        // Enlarged, the eight read from a few neighbours: one load and two shuffles instead of gathers;
        // shrunk to no less than half, from sixteen neighbours: two loads, each index picking from the
        // half it falls in (the shuffle reads only an index's low three bits).
        const int base = c.first[static_cast<std::size_t>(x)];
        const int span = c.second[static_cast<std::size_t>(x) + 7] - base;
        __m256i a, b;
        if (span < 8 && base + 8 <= c.from) {
            const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
            const __m256i at = _mm256_set1_epi32(base);
            a = _mm256_permutevar8x32_epi32(near, _mm256_sub_epi32(first, at));
            b = _mm256_permutevar8x32_epi32(near, _mm256_sub_epi32(second, at));
        } else if (span < 16 && base + 16 <= c.from) {
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base + 8));
            const __m256i at = _mm256_set1_epi32(base);
            a = PickOf16(low, high, _mm256_sub_epi32(first, at));
            b = PickOf16(low, high, _mm256_sub_epi32(second, at));
        } else {
            a = _mm256_i32gather_epi32(pixels, first, 4);
            b = _mm256_i32gather_epi32(pixels, second, 4);
        }
        // Each pixel's weight in its four channel lanes, laid out as the bytes widen (pixels 0, 1 | 4, 5
        // in the low halves, 2, 3 | 6, 7 in the high ones).
        const __m256i w2 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i wlo = _mm256_unpacklo_epi32(w2, w2), whi = _mm256_unpackhi_epi32(w2, w2);
        const __m256i lo = MixLanes(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wlo);
        const __m256i hi = MixLanes(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), whi);
        auto* to = reinterpret_cast<__m256i*>(out + i * 4);
        _mm256_storeu_si256(to, _mm256_permute2x128_si256(lo, hi, 0x20));      // pixels 0..3
        _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(lo, hi, 0x31));  // pixels 4..7
    }
    if (i == n) return;
    // The last few (a small picture is mostly its last few): the same sums over masked lanes, nothing read
    // past the axis or the row.
    const int x = x0 + i, left = n - i;
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i first = _mm256_maskload_epi32(c.first.data() + x, mask);
    const __m256i second = _mm256_maskload_epi32(c.second.data() + x, mask);
    const __m256i w = _mm256_maskload_epi32(c.weight.data() + x, mask);
    const __m256i a = _mm256_mask_i32gather_epi32(zero, pixels, first, mask, 4);
    const __m256i b = _mm256_mask_i32gather_epi32(zero, pixels, second, mask, 4);
    const __m256i w2 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i wlo = _mm256_unpacklo_epi32(w2, w2), whi = _mm256_unpackhi_epi32(w2, w2);
    const __m256i lo = MixLanes(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wlo);
    const __m256i hi = MixLanes(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), whi);
    alignas(32) std::uint16_t sums[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums) + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
    std::memcpy(out + i * 4, sums, static_cast<std::size_t>(left) * 4 * sizeof(std::uint16_t));
}

// Four pixels' channels of the two rows (16 of each), multiplied and added pairwise into 32 bits and back
// to 16 bits in pixel order.
KOTRIL_STRETCH_AVX2 inline __m256i JoinLanes(__m256i t, __m256i b, __m256i weights) {
    const __m256i lo = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t, b), weights), 14);
    const __m256i hi = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(t, b), weights), 14);
    return _mm256_packs_epi32(lo, hi);
}

// Eight target pixels at a time.
KOTRIL_STRETCH_AVX2 void JoinAvx2(const std::uint16_t* top, const std::uint16_t* bottom, std::int32_t fy,
                                  int n, std::uint32_t* out) {
    const __m256i weights = _mm256_set1_epi32((fy << 16) | (128 - fy));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const auto* t = reinterpret_cast<const __m256i*>(top + i * 4);
        const auto* b = reinterpret_cast<const __m256i*>(bottom + i * 4);
        const __m256i first = JoinLanes(_mm256_loadu_si256(t), _mm256_loadu_si256(b), weights);
        const __m256i second = JoinLanes(_mm256_loadu_si256(t + 1), _mm256_loadu_si256(b + 1), weights);
        // Bytes of pixels 0, 1, 4, 5 | 2, 3, 6, 7: the middle quarters swap.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
    }
    JoinScalar(top + i * 4, bottom + i * 4, fy, n - i, out + i);
}

#endif

}  // namespace

void LinearStretch::Axis::Plan(int n, int m) {
    from = n;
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

LinearStretch::LinearStretch(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int w, int h) {
    Reset(src, srcPitch, srcW, srcH, w, h);
}

void LinearStretch::Reset(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int w, int h) {
    _src = src, _pitch = srcPitch, _w = std::max(w, 0), _h = std::max(h, 0);
    for (Mixed& m : _mixed) m.row = -1;  // mixed from the last source
    if (srcW <= 0 || srcH <= 0) _w = _h = 0;
    if (_w == 0 || _h == 0) return;
    _columns.Plan(srcW, _w);
    _rows.Plan(srcH, _h);
}

const std::uint16_t* LinearStretch::MixedRow(Blender::Level level, int row, int keep, int x0, int n) const {
    for (Mixed& m : _mixed)
        if (m.row == row && m.x0 == x0 && m.n == n) return m.sums.data();
    // The slot that does not hold the other row this target row needs.
    Mixed& m = _mixed[0].row == keep && _mixed[0].x0 == x0 && _mixed[0].n == n ? _mixed[1] : _mixed[0];
    m.row = row, m.x0 = x0, m.n = n;
    m.sums.resize(static_cast<std::size_t>(n) * 4);
    const std::uint32_t* from = _src + static_cast<std::ptrdiff_t>(row) * _pitch;
#ifdef KOTRIL_STRETCH_X86
    if (level == Blender::Level::kAvx2) {
        MixAvx2(from, _columns, x0, n, m.sums.data());
        return m.sums.data();
    }
#endif
    (void)level;
    MixScalar(from, _columns, x0, n, m.sums.data());
    return m.sums.data();
}

void LinearStretch::Row(Blender::Level level, int y, int x0, int n, std::uint32_t* out) const {
    if (y < 0 || y >= _h || n <= 0 || x0 < 0 || x0 + n > _w) return;
    const int upper = _rows.first[static_cast<std::size_t>(y)],
              lower = _rows.second[static_cast<std::size_t>(y)];
    const std::int32_t fy = _rows.weight[static_cast<std::size_t>(y)];
    const std::uint16_t* top = MixedRow(level, upper, lower, x0, n);
    const std::uint16_t* bottom = MixedRow(level, lower, upper, x0, n);
#ifdef KOTRIL_STRETCH_X86
    if (level == Blender::Level::kAvx2) return JoinAvx2(top, bottom, fy, n, out);
#endif
    JoinScalar(top, bottom, fy, n, out);
}

void LinearStretch::Into(Blender::Level level, std::vector<std::uint32_t>& out) const {
    out.resize(static_cast<std::size_t>(_w) * _h);
    // A large picture's rows are shared among the helper threads, each with its own kept source rows.
    const std::int64_t pixels = static_cast<std::int64_t>(_w) * _h;
    const int parts = pixels < kSplitPixels ? 1 : std::clamp(_h / 16, 1, (Workers::Count() + 1) * 2);
    Workers::ForEach(parts, [&](int p) {
        const LinearStretch own = *this;
        for (int y = _h * p / parts; y < _h * (p + 1) / parts; ++y)
            own.Row(level, y, 0, _w, out.data() + static_cast<std::ptrdiff_t>(y) * _w);
    });
}

std::vector<std::uint32_t> LinearStretch::Whole(Blender::Level level) const {
    std::vector<std::uint32_t> out;
    Into(level, out);
    return out;
}
