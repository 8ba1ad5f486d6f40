#pragma once
// The painting canvas's per-pixel arithmetic, written once over a lane type: `ScalarLanes` (one pixel, the
// canvas's own form) here, and eight pixels at a time in art_canvas_avx2.cpp. Both run the same float
// operations in the same order, so a picture is the same to the bit at either width. Internal to the
// canvas's two files. What they hand each other is plain data; the arithmetic has internal linkage, so
// each file keeps the copies built for its own processor level.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render/render_device.h"

namespace CanvasKernels {

// ---- what an operation paints ----

// The soft-edged shapes: a signed distance in pixels, positive inside; a pixel is painted where it is
// above -0.5, covered by the distance plus a half, clamped.
struct DiamondShape {
    float cx, cy, hx, hy;
};
struct RoundedShape {
    float cx, cy, hx, hy, r;
};
struct EllipseShape {
    float cx, cy, rx, ry;
};
struct RingShape {
    float cx, cy, radius, thickness;
};
template <class Shape>
struct SoftEdge {
    Shape shape;
};
// A rectangle covers each pixel by the part of it that it overlaps; `rowCover` is the row's part.
struct RectCover {
    float x, w, rowCover;
};
// A round light: its strength falls with the square of the distance to its centre.
struct GlowCover {
    float cx, cy, radius;
};
// Every pixel wholly.
struct WholeCover {};

// A picture fitted into the canvas: where it lands, how it is sampled and how it is coloured.
struct BlitPlan {
    const std::uint8_t* pixels;  // RGBA
    int sw, sh;
    float dx, dy, scale;
    int samples;  // per side of a pixel
    float alpha;
    RenderColor tint;
    bool mirror;
};

// The vector forms, for processors with AVX2: columns [x0, x1) of row y of a `width`-pixel RGBA image.
template <class Cover>
void PaintRowAvx2(std::uint8_t* image, int width, int y, int x0, int x1, const Cover& cover,
                  RenderColor colour);
void BlitRowAvx2(std::uint8_t* image, int width, int y, int x0, int x1, const BlitPlan& plan);

namespace {

// ---- one pixel at a time ----

struct ScalarLanes {
    using F = float;
    using I = std::int32_t;
    using M = bool;
    static constexpr int kWidth = 1;

    static F Columns(int x) { return static_cast<float>(x); }
    static M Valid(int) { return true; }
    // The RGBA pixel at p as one word (R in the low byte).
    static I Load(const std::uint8_t* p, int) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<I>(v);
    }
    static void Store(std::uint8_t* p, int, I v, M keep) {
        if (keep) std::memcpy(p, &v, 4);
    }
    // The picture's pixel `index` (in pixels), or 0 where `inside` is false.
    static I Gather(const std::uint8_t* pixels, I index, M inside) {
        return inside ? Load(pixels + static_cast<std::ptrdiff_t>(index) * 4, 1) : 0;
    }
};

inline float Sqrt(float x) {
    return std::sqrt(x);
}
inline float Abs(float x) {
    return std::fabs(x);
}
inline float Floor(float x) {
    return std::floor(x);
}
inline float Min(float a, float b) {
    return std::min(a, b);
}
inline float Max(float a, float b) {
    return std::max(a, b);
}
inline float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
inline float Select(bool m, float a, float b) {
    return m ? a : b;
}
inline bool And(bool a, bool b) {
    return a && b;
}
inline bool None(bool m) {
    return !m;
}
// Whether every lane of `m` holds where `of` does.
inline bool AllOf(bool m, bool of) {
    return m || !of;
}
// The C library's hypotf: the sum of squares in double, one rounding to float at the end.
inline float Hypot(float x, float y) {
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
inline float ToFloat(std::int32_t i) {
    return static_cast<float>(i);
}
// Towards zero, as a cast does.
inline std::int32_t ToInt(float f) {
    return static_cast<std::int32_t>(f);
}
// std::lround for the canvas's values (never negative), to the low byte as a cast to a byte keeps it.
inline std::int32_t RoundByte(float f) {
    return static_cast<std::int32_t>(static_cast<std::uint8_t>(std::lround(f)));
}
inline std::int32_t Byte(std::int32_t word, int shift) {
    return (word >> shift) & 255;
}
// Four bytes as one RGBA word.
inline std::int32_t Pack(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) {
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    return static_cast<std::int32_t>(u(r) | u(g) << 8 | u(b) << 16 | u(a) << 24);
}

// ---- the arithmetic, for either lane type ----

template <class F>
F Distance(const DiamondShape& s, F px, F py) {
    return (1.0f - (Abs(px - s.cx) / s.hx + Abs(py - s.cy) / s.hy)) * std::min(s.hx, s.hy) * 0.7071f;
}

template <class F>
F Distance(const RoundedShape& s, F px, F py) {
    const F qx = Abs(px - s.cx) - (s.hx - s.r), qy = Abs(py - s.cy) - (s.hy - s.r);
    const F ox = Max(qx, F(0.0f)), oy = Max(qy, F(0.0f));
    return -(Sqrt(ox * ox + oy * oy) + Min(Max(qx, qy), F(0.0f)) - s.r);
}

template <class F>
F Distance(const EllipseShape& s, F px, F py) {
    const F dx = (px - s.cx) / s.rx, dy = (py - s.cy) / s.ry;
    return (1.0f - Sqrt(dx * dx + dy * dy)) * std::min(s.rx, s.ry);
}

template <class F>
F Distance(const RingShape& s, F px, F py) {
    return s.thickness / 2 - Abs(Hypot(px - s.cx, py - s.cy) - s.radius);
}

// Whether the pixels at columns x of row y are painted, and at what coverage.
template <class L, class Shape>
typename L::M Cover(const SoftEdge<Shape>& c, typename L::F x, float y, typename L::F& coverage) {
    using F = typename L::F;
    const F d = Distance(c.shape, x + 0.5f, F(y + 0.5f));
    coverage = Clamp(d + 0.5f, 0.0f, 1.0f);
    return d > F(-0.5f);
}

template <class L>
typename L::M Cover(const RectCover& c, typename L::F px, float, typename L::F& coverage) {
    using F = typename L::F;
    coverage = F(c.rowCover) * (Min(px + 1.0f, F(c.x + c.w)) - Max(px, F(c.x)));
    return typename L::M(true);
}

template <class L>
typename L::M Cover(const GlowCover& c, typename L::F x, float y, typename L::F& coverage) {
    using F = typename L::F;
    const F f = 1.0f - Hypot(x + 0.5f - c.cx, F(y + 0.5f - c.cy)) / c.radius;
    coverage = f * f;
    return f > F(0.0f);
}

template <class L>
typename L::M Cover(const WholeCover&, typename L::F, float, typename L::F& coverage) {
    coverage = typename L::F(1.0f);
    return typename L::M(true);
}

// A colour whose channels may differ by lane (a copied picture's) or not (a shape's).
template <class L>
struct LaneColour {
    typename L::F r, g, b;
    float alpha;  // the colour's alpha over 255
};

template <class L>
LaneColour<L> Flat(RenderColor c) {
    return {typename L::F(static_cast<float>(c.r)), typename L::F(static_cast<float>(c.g)),
            typename L::F(static_cast<float>(c.b)), c.a / 255.0f};
}

// Blends `colour` at `coverage` over the n pixels at p (lanes where `paint` holds): straight alpha, each
// channel rounded to the nearest.
template <class L>
void Blend(std::uint8_t* p, int n, const LaneColour<L>& colour, typename L::F coverage, typename L::M paint) {
    using F = typename L::F;
    using I = typename L::I;
    const F a = F(colour.alpha) * coverage;
    paint = And(paint, !(a <= F(0.0f)));
    if (None(paint)) return;
    // Wholly covered in an opaque colour, a pixel is that colour whatever lay under it: the sums below give
    // exactly s * 1 + d * 0 over 1.
    const auto whole = [](const F& c) { return ToInt(c); };
    if (AllOf(a == F(1.0f), paint))
        return L::Store(p, n, Pack(whole(colour.r), whole(colour.g), whole(colour.b), I(255)), paint);
    const I d = L::Load(p, n);
    const F da = ToFloat(Byte(d, 24)) / 255.0f * (1.0f - a);
    const F out = a + da;
    const auto mix = [&](const F& s, int shift) {
        return RoundByte((s * a + ToFloat(Byte(d, shift)) * da) / out);
    };
    const I r = mix(colour.r, 0), g = mix(colour.g, 8), b = mix(colour.b, 16);
    const I alpha = RoundByte(out * 255.0f);
    L::Store(p, n, Pack(r, g, b, alpha), paint);
}

// Columns [x0, x1) of row y of a `width`-pixel RGBA image, painted `colour` as `cover` says.
template <class L, class C>
void PaintRow(std::uint8_t* image, int width, int y, int x0, int x1, const C& cover, RenderColor colour) {
    const LaneColour<L> c = Flat<L>(colour);
    std::uint8_t* row = image + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (int x = x0; x < x1; x += L::kWidth) {
        const int n = std::min(L::kWidth, x1 - x);
        typename L::F coverage;
        const typename L::M paint = Cover<L>(cover, L::Columns(x), static_cast<float>(y), coverage);
        Blend<L>(row + static_cast<std::ptrdiff_t>(x) * 4, n, c, coverage, And(paint, L::Valid(n)));
    }
}

// Columns [x0, x1) of row py: each pixel is the picture's colour averaged over samples x samples bilinear
// taps (weighted by their alpha; outside the picture is clear), moved towards the tint, then blended at the
// part of it the picture covers.
template <class L>
void BlitRow(std::uint8_t* image, int width, int py, int x0, int x1, const BlitPlan& p) {
    using F = typename L::F;
    using I = typename L::I;
    using M = typename L::M;
    const int n = p.samples;
    std::uint8_t* row = image + static_cast<std::ptrdiff_t>(py) * width * 4;
    for (int px = x0; px < x1; px += L::kWidth) {
        const int lanes = std::min(L::kWidth, x1 - px);
        const F column = L::Columns(px);
        F acc0(0.0f), acc1(0.0f), acc2(0.0f), acc3(0.0f);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                F u = (column + (i + 0.5f) / n - p.dx) / p.scale - 0.5f;
                const float v = (py + (j + 0.5f) / n - p.dy) / p.scale - 0.5f;
                if (p.mirror) u = F(static_cast<float>(p.sw - 1)) - u;
                const I tu = ToInt(Floor(u));
                const int tv = static_cast<int>(std::floor(v));
                const F fu = u - ToFloat(tu);
                const float fv = v - static_cast<float>(tv);
                const F wts[4] = {(1.0f - fu) * (1 - fv), fu * (1 - fv), (1.0f - fu) * fv, fu * fv};
                for (int k = 0; k < 4; ++k) {
                    const int ys = k & 2 ? tv + 1 : tv;
                    if (ys < 0 || ys >= p.sh) continue;
                    const I xs = k & 1 ? tu + 1 : tu;
                    const M inside = And(xs >= I(0), xs < I(p.sw));
                    const I t = L::Gather(p.pixels, xs + I(ys * p.sw), inside);
                    const F a = ToFloat(Byte(t, 24)) * wts[k];
                    acc0 = acc0 + ToFloat(Byte(t, 0)) * a;
                    acc1 = acc1 + ToFloat(Byte(t, 8)) * a;
                    acc2 = acc2 + ToFloat(Byte(t, 16)) * a;
                    acc3 = acc3 + a;
                }
            }
        const M any = And(acc3 > F(0.0f), L::Valid(lanes));
        if (None(any)) continue;
        // Clear lanes would divide by nothing; they are not painted.
        const F total = Select(any, acc3, F(1.0f));
        F r = ToFloat(Byte(ToInt(acc0 / total), 0)), g = ToFloat(Byte(ToInt(acc1 / total), 0)),
          b = ToFloat(Byte(ToInt(acc2 / total), 0));
        if (p.tint.a) {
            // Towards the tint, keeping the picture's light and shade.
            const F l = (0.3f * r + 0.59f * g + 0.11f * b) / 255;
            const float k = p.tint.a / 255.0f;
            const F shade = 0.3f + 0.9f * l;
            const auto to = [&](const F& from, std::uint8_t t) {
                return ToFloat(ToInt(Clamp(from + (static_cast<float>(t) * shade - from) * k, 0.0f, 255.0f)));
            };
            r = to(r, p.tint.r), g = to(g, p.tint.g), b = to(b, p.tint.b);
        }
        const LaneColour<L> c{r, g, b, 1.0f};
        Blend<L>(row + static_cast<std::ptrdiff_t>(px) * 4, lanes, c, acc3 / (255.0f * n * n) * p.alpha, any);
    }
}

}  // namespace
}  // namespace CanvasKernels
