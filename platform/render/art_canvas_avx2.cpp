// The painting canvas eight pixels at a time: the kernels of canvas_kernels.h over AVX2 lanes whose
// operations are the scalar ones lane by lane (the same IEEE operations, std::min and std::max with their
// own treatment of ties and zeros, lround's halves away from zero, hypotf's double sum).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render/render_device.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// Everything below is built for AVX2 (and nothing fused: a fused multiply-add would round differently).
// Only the canvas's own functions follow, so no library function is built for it by accident.
#pragma GCC push_options
#pragma GCC target("avx2")

#include "platform/render/canvas_kernels.h"

namespace CanvasKernels {
namespace {

struct Vm {
    __m256 v;
    Vm() = default;
    explicit Vm(__m256 m) : v(m) {}
    explicit Vm(bool all) : v(_mm256_castsi256_ps(_mm256_set1_epi32(all ? -1 : 0))) {}
};

struct Vf {
    __m256 v;
    Vf() = default;
    Vf(float f) : v(_mm256_set1_ps(f)) {}  // NOLINT: a plain number is every lane's
    explicit Vf(__m256 x) : v(x) {}
};

struct Vi {
    __m256i v;
    Vi() = default;
    Vi(int i) : v(_mm256_set1_epi32(i)) {}  // NOLINT: a plain number is every lane's
    explicit Vi(__m256i x) : v(x) {}
};

inline Vf operator+(Vf a, Vf b) {
    return Vf(_mm256_add_ps(a.v, b.v));
}
inline Vf operator-(Vf a, Vf b) {
    return Vf(_mm256_sub_ps(a.v, b.v));
}
inline Vf operator*(Vf a, Vf b) {
    return Vf(_mm256_mul_ps(a.v, b.v));
}
inline Vf operator/(Vf a, Vf b) {
    return Vf(_mm256_div_ps(a.v, b.v));
}
inline Vf operator-(Vf a) {
    return Vf(_mm256_xor_ps(a.v, _mm256_set1_ps(-0.0f)));
}
inline Vm operator<=(Vf a, Vf b) {
    return Vm(_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ));
}
inline Vm operator==(Vf a, Vf b) {
    return Vm(_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ));
}
inline Vm operator>(Vf a, Vf b) {
    return Vm(_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ));
}
inline Vm operator!(Vm m) {
    return Vm(_mm256_xor_ps(m.v, _mm256_castsi256_ps(_mm256_set1_epi32(-1))));
}
inline Vm And(Vm a, Vm b) {
    return Vm(_mm256_and_ps(a.v, b.v));
}
inline bool None(Vm m) {
    return _mm256_movemask_ps(m.v) == 0;
}
inline bool AllOf(Vm m, Vm of) {
    return _mm256_movemask_ps(_mm256_andnot_ps(m.v, of.v)) == 0;
}
inline Vf Select(Vm m, Vf a, Vf b) {
    return Vf(_mm256_blendv_ps(b.v, a.v, m.v));
}

inline Vi operator+(Vi a, Vi b) {
    return Vi(_mm256_add_epi32(a.v, b.v));
}
inline Vm operator>=(Vi a, Vi b) {
    return Vm(
        _mm256_castsi256_ps(_mm256_or_si256(_mm256_cmpgt_epi32(a.v, b.v), _mm256_cmpeq_epi32(a.v, b.v))));
}
inline Vm operator<(Vi a, Vi b) {
    return Vm(_mm256_castsi256_ps(_mm256_cmpgt_epi32(b.v, a.v)));
}

inline Vf Sqrt(Vf x) {
    return Vf(_mm256_sqrt_ps(x.v));
}
inline Vf Abs(Vf x) {
    return Vf(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), x.v));
}
inline Vf Floor(Vf x) {
    return Vf(_mm256_floor_ps(x.v));
}
// std::min(a, b) is b only when b < a; std::max(a, b) is b only when a < b.
inline Vf Min(Vf a, Vf b) {
    return Vf(_mm256_blendv_ps(a.v, b.v, _mm256_cmp_ps(b.v, a.v, _CMP_LT_OQ)));
}
inline Vf Max(Vf a, Vf b) {
    return Vf(_mm256_blendv_ps(a.v, b.v, _mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)));
}
// std::clamp: lo below lo, else hi above hi, else the value itself.
inline Vf Clamp(Vf v, float lo, float hi) {
    const __m256 l = _mm256_set1_ps(lo), h = _mm256_set1_ps(hi);
    const __m256 upper = _mm256_blendv_ps(v.v, h, _mm256_cmp_ps(h, v.v, _CMP_LT_OQ));
    return Vf(_mm256_blendv_ps(upper, l, _mm256_cmp_ps(v.v, l, _CMP_LT_OQ)));
}
inline Vf Hypot(Vf x, Vf y) {
    const auto half = [](__m128 xs, __m128 ys) {
        const __m256d dx = _mm256_cvtps_pd(xs), dy = _mm256_cvtps_pd(ys);
        return _mm256_cvtpd_ps(_mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy))));
    };
    const __m128 lo = half(_mm256_castps256_ps128(x.v), _mm256_castps256_ps128(y.v));
    const __m128 hi = half(_mm256_extractf128_ps(x.v, 1), _mm256_extractf128_ps(y.v, 1));
    return Vf(_mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1));
}
inline Vf ToFloat(Vi i) {
    return Vf(_mm256_cvtepi32_ps(i.v));
}
inline Vi ToInt(Vf f) {
    return Vi(_mm256_cvttps_epi32(f.v));
}
// lround for values that are never negative: the whole part, one more from a half up.
inline Vi RoundByte(Vf f) {
    const __m256 whole = _mm256_round_ps(f.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256 up = _mm256_cmp_ps(_mm256_sub_ps(f.v, whole), _mm256_set1_ps(0.5f), _CMP_GE_OQ);
    const __m256 rounded = _mm256_add_ps(whole, _mm256_and_ps(up, _mm256_set1_ps(1.0f)));
    return Vi(_mm256_and_si256(_mm256_cvttps_epi32(rounded), _mm256_set1_epi32(255)));
}
inline Vi Byte(Vi word, int shift) {
    return Vi(_mm256_and_si256(_mm256_srli_epi32(word.v, shift), _mm256_set1_epi32(255)));
}
inline Vi Pack(Vi r, Vi g, Vi b, Vi a) {
    const __m256i rg = _mm256_or_si256(r.v, _mm256_slli_epi32(g.v, 8));
    return Vi(_mm256_or_si256(rg, _mm256_or_si256(_mm256_slli_epi32(b.v, 16), _mm256_slli_epi32(a.v, 24))));
}

struct Avx2Lanes {
    using F = Vf;
    using I = Vi;
    using M = Vm;
    static constexpr int kWidth = 8;

    static __m256i Index() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static F Columns(int x) {
        return Vf(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), Index())));
    }
    static M Valid(int n) {
        return Vm(_mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(n), Index())));
    }
    // The n pixels from p; a row's last few are read and written through masks, nothing past them.
    static I Load(const std::uint8_t* p, int n) {
        if (n == kWidth) return Vi(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
        return Vi(_mm256_maskload_epi32(reinterpret_cast<const int*>(p), _mm256_castps_si256(Valid(n).v)));
    }
    // A masked store is slow on many processors: a whole group is merged with what it keeps and stored.
    static void Store(std::uint8_t* p, int n, I v, M keep) {
        auto* at = reinterpret_cast<__m256i*>(p);
        if (n == kWidth) {
            const int kept = _mm256_movemask_ps(keep.v);
            if (kept != 0xFF)
                v = Vi(_mm256_blendv_epi8(_mm256_loadu_si256(at), v.v, _mm256_castps_si256(keep.v)));
            return _mm256_storeu_si256(at, v.v);
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), _mm256_castps_si256(And(keep, Valid(n)).v), v.v);
    }
    static I Gather(const std::uint8_t* pixels, I index, M inside) {
        return Vi(_mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(pixels),
                                              index.v, _mm256_castps_si256(inside.v), 4));
    }
};

}  // namespace

template <class Cover>
void PaintRowAvx2(std::uint8_t* image, int width, int y, int x0, int x1, const Cover& cover,
                  RenderColor colour) {
    PaintRow<Avx2Lanes>(image, width, y, x0, x1, cover, colour);
}

template void PaintRowAvx2(std::uint8_t*, int, int, int, int, const SoftEdge<DiamondShape>&, RenderColor);
template void PaintRowAvx2(std::uint8_t*, int, int, int, int, const SoftEdge<RoundedShape>&, RenderColor);
template void PaintRowAvx2(std::uint8_t*, int, int, int, int, const SoftEdge<EllipseShape>&, RenderColor);
template void PaintRowAvx2(std::uint8_t*, int, int, int, int, const SoftEdge<RingShape>&, RenderColor);
template void PaintRowAvx2(std::uint8_t*, int, int, int, int, const RectCover&, RenderColor);
template void PaintRowAvx2(std::uint8_t*, int, int, int, int, const GlowCover&, RenderColor);
template void PaintRowAvx2(std::uint8_t*, int, int, int, int, const WholeCover&, RenderColor);

void BlitRowAvx2(std::uint8_t* image, int width, int y, int x0, int x1, const BlitPlan& plan) {
    BlitRow<Avx2Lanes>(image, width, y, x0, x1, plan);
}

}  // namespace CanvasKernels

#pragma GCC pop_options

#endif
