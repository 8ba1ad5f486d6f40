#include "platform/render/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Segments a..g of each digit, bit 0 = a (top), clockwise, g the middle.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr float kDigitWidth = 0.56f;  // of the height
constexpr float kDigitGap = 0.14f;

}  // namespace

ArtCanvas::ArtCanvas(int width, int height) {
    _image.width = std::max(width, 1);
    _image.height = std::max(height, 1);
    _image.rgba.assign(static_cast<std::size_t>(_image.width) * _image.height * 4, 0);
}

void ArtCanvas::Blend(int x, int y, RenderColor colour, float coverage) {
    const float a = colour.a / 255.0f * coverage;
    if (a <= 0) return;
    std::uint8_t* p = &_image.rgba[(static_cast<std::size_t>(y) * _image.width + x) * 4];
    const float da = p[3] / 255.0f * (1 - a);
    const float out = a + da;
    auto mix = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround((s * a + d * da) / out));
    };
    p[0] = mix(colour.r, p[0]);
    p[1] = mix(colour.g, p[1]);
    p[2] = mix(colour.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
}

template <typename Inside>
void ArtCanvas::Cover(float x0, float y0, float x1, float y1, RenderColor colour, Inside inside) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(_image.width, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(_image.height, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // Signed distance in pixels, positive inside: a one-pixel soft edge.
            const float d = inside(x + 0.5f, y + 0.5f);
            if (d > -0.5f) Blend(x, y, colour, Clamp01(d + 0.5f));
        }
}

void ArtCanvas::Fill(ShapeKind shape, float x, float y, float w, float h, RenderColor colour, float corner) {
    if (w <= 0 || h <= 0) return;
    const float cx = x + w / 2, cy = y + h / 2, hx = w / 2, hy = h / 2;
    switch (shape) {
        case ShapeKind::kCircle:
            Ellipse(cx, cy, hx, hy, colour);
            return;
        case ShapeKind::kDiamond:
            Cover(x, y, x + w, y + h, colour, [=](float px, float py) {
                return (1 - (std::fabs(px - cx) / hx + std::fabs(py - cy) / hy)) * std::min(hx, hy) * 0.7071f;
            });
            return;
        case ShapeKind::kRounded:
        case ShapeKind::kRect:
        case ShapeKind::kCount: {
            const float r = shape == ShapeKind::kRounded
                                ? std::min(corner >= 0 ? corner : std::min(hx, hy) * 0.45f, std::min(hx, hy))
                                : 0.0f;
            Cover(x, y, x + w, y + h, colour, [=](float px, float py) {
                const float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return -(std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r);
            });
            return;
        }
    }
}

void ArtCanvas::Ellipse(float cx, float cy, float rx, float ry, RenderColor colour) {
    if (rx <= 0 || ry <= 0) return;
    Cover(cx - rx, cy - ry, cx + rx, cy + ry, colour, [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return (1 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
    });
}

void ArtCanvas::Ring(float cx, float cy, float radius, float thickness, RenderColor colour) {
    const float outer = radius + thickness / 2;
    Cover(cx - outer, cy - outer, cx + outer, cy + outer, colour, [=](float px, float py) {
        return thickness / 2 - std::fabs(std::hypot(px - cx, py - cy) - radius);
    });
}

void ArtCanvas::Glow(float cx, float cy, float radius, RenderColor colour) {
    if (radius <= 0) return;
    const int x0 = std::max(0, static_cast<int>(cx - radius)),
              x1 = std::min(Width(), static_cast<int>(cx + radius) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - radius)),
              y1 = std::min(Height(), static_cast<int>(cy + radius) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float f = 1 - std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (f > 0) Blend(x, y, colour, f * f);
        }
}

void ArtCanvas::Gradient(RenderColor top, RenderColor bottom) {
    for (int y = 0; y < Height(); ++y) {
        const float t = Height() > 1 ? static_cast<float>(y) / (Height() - 1) : 0;
        auto lerp = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
        };
        const RenderColor c{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b),
                            lerp(top.a, bottom.a)};
        for (int x = 0; x < Width(); ++x) Blend(x, y, c, 1);
    }
}

void ArtCanvas::Blit(const PngImage& picture, float x, float y, float w, float h, float alpha,
                     RenderColor tint, bool mirror) {
    const int sw = picture.width, sh = picture.height;
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0 || alpha <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(sw) * sh * 4)
        return;
    const float scale = std::min(w / sw, h / sh);
    const float dw = sw * scale, dh = sh * scale;
    const float dx = x + (w - dw) / 2, dy = y + (h - dh) / 2;
    // Several samples per pixel when shrinking, so small copies stay smooth.
    const int n = std::clamp(static_cast<int>(std::ceil(1 / scale)), 1, 4);
    const int x0 = std::max(0, static_cast<int>(std::floor(dx))),
              x1 = std::min(Width(), static_cast<int>(std::ceil(dx + dw)));
    const int y0 = std::max(0, static_cast<int>(std::floor(dy))),
              y1 = std::min(Height(), static_cast<int>(std::ceil(dy + dh)));
    auto texel = [&](int tx, int ty, int c) {
        tx = std::clamp(tx, 0, sw - 1);
        ty = std::clamp(ty, 0, sh - 1);
        return static_cast<float>(picture.rgba[(static_cast<std::size_t>(ty) * sw + tx) * 4 + c]);
    };
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float u = (px + (i + 0.5f) / n - dx) / scale - 0.5f;
                    const float v = (py + (j + 0.5f) / n - dy) / scale - 0.5f;
                    if (mirror) u = sw - 1 - u;
                    const int tu = static_cast<int>(std::floor(u)), tv = static_cast<int>(std::floor(v));
                    const float fu = u - tu, fv = v - tv;
                    const float wts[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
                    const int xs[4] = {tu, tu + 1, tu, tu + 1}, ys[4] = {tv, tv, tv + 1, tv + 1};
                    for (int k = 0; k < 4; ++k) {
                        // Outside the picture is clear, so its edge fades instead of smearing.
                        if (xs[k] < 0 || ys[k] < 0 || xs[k] >= sw || ys[k] >= sh) continue;
                        const float a = texel(xs[k], ys[k], 3) * wts[k];
                        acc[0] += texel(xs[k], ys[k], 0) * a;
                        acc[1] += texel(xs[k], ys[k], 1) * a;
                        acc[2] += texel(xs[k], ys[k], 2) * a;
                        acc[3] += a;
                    }
                }
            if (acc[3] <= 0) continue;
            RenderColor c{static_cast<std::uint8_t>(acc[0] / acc[3]),
                          static_cast<std::uint8_t>(acc[1] / acc[3]),
                          static_cast<std::uint8_t>(acc[2] / acc[3]), 255};
            if (tint.a) {
                // Towards the tint, keeping the picture's light and shade.
                const float l = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / 255;
                const float k = tint.a / 255.0f, shade = 0.3f + 0.9f * l;
                auto to = [&](std::uint8_t from, std::uint8_t t) {
                    return static_cast<std::uint8_t>(std::clamp(from + (t * shade - from) * k, 0.0f, 255.0f));
                };
                c = RenderColor{to(c.r, tint.r), to(c.g, tint.g), to(c.b, tint.b), 255};
            }
            Blend(px, py, c, acc[3] / (255.0f * n * n) * alpha);
        }
}

float ArtCanvas::NumberWidth(int value, float height) {
    const std::size_t digits = std::to_string(std::abs(value)).size() + (value < 0 ? 1 : 0);
    return height * (digits * kDigitWidth + (digits - 1) * kDigitGap);
}

void ArtCanvas::Number(int value, float cx, float cy, float height, RenderColor colour) {
    std::string text = std::to_string(value);
    const float t = height * 0.15f, w = height * kDigitWidth, half = height / 2;
    float x = cx - NumberWidth(value, height) / 2;
    const float top = cy - half;
    for (char ch : text) {
        const std::uint8_t s = ch == '-' ? 0x40 : kSegments[ch - '0'];
        auto seg = [&](int bit, float sx, float sy, float sw, float sh) {
            if (s & (1 << bit)) Fill(ShapeKind::kRounded, sx, sy, sw, sh, colour, t / 2);
        };
        seg(0, x, top, w, t);                                    // a
        seg(1, x + w - t, top, t, half + t / 2);                 // b
        seg(2, x + w - t, top + half - t / 2, t, half + t / 2);  // c
        seg(3, x, top + height - t, w, t);                       // d
        seg(4, x, top + half - t / 2, t, half + t / 2);          // e
        seg(5, x, top, t, half + t / 2);                         // f
        seg(6, x, top + half - t / 2, w, t);                     // g
        x += w + height * kDigitGap;
    }
}
