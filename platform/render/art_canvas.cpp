/*
 * Paints shapes, gradients, scaled pictures and segment digits into an RGBA picture, one row at a
 * time. Each operation works out a pixel box, clips it to the picture, sets _painted if the box is
 * not empty, cuts the rows to this canvas's own and hands them to the row kernels. As _painted
 * comes from the box before the row cut, canvases that share a picture and get the same calls
 * agree on it, and Gradient takes the same branch in each.
 */
#include "platform/render/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/render/blender.h"
#include "platform/render/canvas_kernels.h"

namespace {

using namespace CanvasKernels;

// Picks the row kernels at run time. Both sets are built to give the same pixels, so the choice
// affects speed only.
bool Vector() {
#if defined(__x86_64__) || defined(__i386__)
    return Blender::Current() == Blender::Level::kAvx2;
#else
    return false;
#endif
}

// Segments a..g of each digit, bit 0 = a (top), clockwise, g the middle.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr float kDigitWidth = 0.56f;  // of the height
constexpr float kDigitGap = 0.14f;

}  // namespace

ArtCanvas::ArtCanvas(int width, int height) {
    // At least one pixel each way, so the picture is never empty. The zero fill is what makes
    // _painted = false true at the start.
    _own.width = std::max(width, 1);
    _own.height = std::max(height, 1);
    _own.rgba.assign(static_cast<std::size_t>(_own.width) * _own.height * 4, 0);
    _rowTo = _own.height;
}

// The picture is borrowed and must outlive this canvas. _image points at it rather than at _own,
// which is how Gradient tells the two kinds of canvas apart.
ArtCanvas::ArtCanvas(PngImage& picture, int rowFrom, int rowTo)
    : _image(&picture), _rowFrom(std::max(rowFrom, 0)), _rowTo(std::min(rowTo, picture.height)) {}

// A box wholly outside the canvas's rows comes back with y0 >= y1, and the callers' loops then do
// nothing.
void ArtCanvas::Rows(int& y0, int& y1) const {
    y0 = std::max(y0, _rowFrom);
    y1 = std::min(y1, _rowTo);
}

template <typename C>
void ArtCanvas::Paint(int y, int x0, int x1, const C& cover, RenderColor colour) {
    // Callers clip the columns but pass them on even when nothing is left, as for a shape wholly
    // right of the picture.
    if (x1 <= x0) return;
    if (Vector()) return PaintRowAvx2(_image->rgba.data(), _image->width, y, x0, x1, cover, colour);
    PaintRow<ScalarLanes>(_image->rgba.data(), _image->width, y, x0, x1, cover, colour);
}

template <typename Shape>
void ArtCanvas::Cover(float x0, float y0, float x1, float y1, RenderColor colour, const Shape& shape) {
    // Rounds outwards so partly touched pixels are included: x from 2.3 to 5.1 gives columns 2 to
    // 5, with ix1 = 6 exclusive.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(_image->width, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(_image->height, static_cast<int>(std::ceil(y1)));
    if (ix1 > ix0 && iy1 > iy0) _painted = true;  // of the whole picture, whichever rows are this canvas's
    Rows(iy0, iy1);
    for (int y = iy0; y < iy1; ++y) Paint(y, ix0, ix1, SoftEdge<Shape>{shape}, colour);
}

void ArtCanvas::Fill(ShapeKind shape, float x, float y, float w, float h, RenderColor colour, float corner) {
    if (w <= 0 || h <= 0) return;
    const float cx = x + w / 2, cy = y + h / 2, hx = w / 2, hy = h / 2;
    switch (shape) {
        case ShapeKind::kCircle:
            // Takes both half sizes, so a rectangle that is not square gives an ellipse.
            Ellipse(cx, cy, hx, hy, colour);
            return;
        case ShapeKind::kDiamond:
            Cover(x, y, x + w, y + h, colour, DiamondShape{cx, cy, hx, hy});
            return;
        case ShapeKind::kRect:
        case ShapeKind::kCount: {
            // Coverage of a pixel is how much of it the rectangle overlaps, row by column.
            const int ix0 = std::max(0, static_cast<int>(std::floor(x))),
                      ix1 = std::min(Width(), static_cast<int>(std::ceil(x + w)));
            int iy0 = std::max(0, static_cast<int>(std::floor(y))),
                iy1 = std::min(Height(), static_cast<int>(std::ceil(y + h)));
            if (ix1 > ix0 && iy1 > iy0) _painted = true;
            Rows(iy0, iy1);
            for (int py = iy0; py < iy1; ++py) {
                // Height of this row that the rectangle covers. With y = 1.25 and h = 1.5, rows 1
                // and 2 each get 0.75.
                const float cy = std::min(py + 1.0f, y + h) - std::max(static_cast<float>(py), y);
                Paint(py, ix0, ix1, RectCover{x, w, cy}, colour);
            }
            return;
        }
        case ShapeKind::kRounded: {
            // A negative corner means 0.45 of the shorter half side, and no radius may exceed that
            // half side: a 40 by 20 box gets 4.5 by default, and a corner of 30 becomes 10.
            const float r = shape == ShapeKind::kRounded
                                ? std::min(corner >= 0 ? corner : std::min(hx, hy) * 0.45f, std::min(hx, hy))
                                : 0.0f;
            Cover(x, y, x + w, y + h, colour, RoundedShape{cx, cy, hx, hy, r});
            return;
        }
    }
}

void ArtCanvas::Ellipse(float cx, float cy, float rx, float ry, RenderColor colour) {
    if (rx <= 0 || ry <= 0) return;
    Cover(cx - rx, cy - ry, cx + rx, cy + ry, colour, EllipseShape{cx, cy, rx, ry});
}

void ArtCanvas::Ring(float cx, float cy, float radius, float thickness, RenderColor colour) {
    // The box reaches half the thickness beyond the radius: radius 10 with thickness 4 gives 12.
    const float outer = radius + thickness / 2;
    Cover(cx - outer, cy - outer, cx + outer, cy + outer, colour, RingShape{cx, cy, radius, thickness});
}

void ArtCanvas::Glow(float cx, float cy, float radius, RenderColor colour) {
    if (radius <= 0) return;
    // The cast cuts towards zero, which differs from floor only below zero, where max gives 0
    // anyway.
    const int x0 = std::max(0, static_cast<int>(cx - radius)),
              x1 = std::min(Width(), static_cast<int>(cx + radius) + 1);
    int y0 = std::max(0, static_cast<int>(cy - radius)),
        y1 = std::min(Height(), static_cast<int>(cy + radius) + 1);
    if (x1 > x0 && y1 > y0) _painted = true;
    Rows(y0, y1);
    for (int y = y0; y < y1; ++y) Paint(y, x0, x1, GlowCover{cx, cy, radius}, colour);
}

void ArtCanvas::Gradient(RenderColor top, RenderColor bottom) {
    // The first layer of a picture: rows are written, not blended, unless something lies under them.
    if (_painted && _image != &_own) {
        // Whether anything lies under it is a question of the whole picture, which other canvases paint.
        _needsWhole = true;
        return;
    }
    // A canvas over some rows gets here only while unpainted, so the scan of all pixels runs only
    // on a canvas's own picture and never reads rows another canvas may be writing.
    const bool clear = !_painted || std::all_of(_image->rgba.begin(), _image->rgba.end(),
                                                [](std::uint8_t v) { return v == 0; });
    for (int y = _rowFrom; y < _rowTo; ++y) {
        // Counted over the whole height, not this canvas's rows, so separately painted rows join
        // up. The first row is exactly top and the last exactly bottom; a single row is top.
        const float t = Height() > 1 ? static_cast<float>(y) / (Height() - 1) : 0;
        auto lerp = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
        };
        const RenderColor c{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b),
                            lerp(top.a, bottom.a)};
        if (!clear) {
            Paint(y, 0, Width(), WholeCover{}, c);
            continue;
        }
        // The first pixel, then the row doubled into itself.
        std::uint8_t* row = &_image->rgba[static_cast<std::size_t>(y) * Width() * 4];
        const std::size_t bytes = static_cast<std::size_t>(Width()) * 4;
        row[0] = c.r, row[1] = c.g, row[2] = c.b, row[3] = c.a;
        // Each copy reads only what is already filled, so source and target never overlap. For 5
        // pixels (20 bytes) it copies 4, 8, then the last 4.
        for (std::size_t done = 4; done < bytes; done *= 2)
            std::memcpy(row + done, row, std::min(done, bytes - done));
    }
    _painted = true;
}

void ArtCanvas::Blit(const PngImage& picture, float x, float y, float w, float h, float alpha,
                     RenderColor tint, bool mirror) {
    const int sw = picture.width, sh = picture.height;
    // The size check keeps the kernels from reading past a pixel buffer that does not match its
    // width and height.
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0 || alpha <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(sw) * sh * 4)
        return;
    // The tighter side sets the scale and the picture is centred along the other. A 100 by 50
    // picture in a 40 by 40 box gets scale 0.4, is drawn 40 by 20 with 10 pixels free above and
    // below, and n becomes 3 (2.5 rounded up).
    const float scale = std::min(w / sw, h / sh);
    const float dw = sw * scale, dh = sh * scale;
    const float dx = x + (w - dw) / 2, dy = y + (h - dh) / 2;
    // Several samples per pixel when shrinking, so small copies stay smooth.
    const int n = std::clamp(static_cast<int>(std::ceil(1 / scale)), 1, 3);
    const int x0 = std::max(0, static_cast<int>(std::floor(dx))),
              x1 = std::min(Width(), static_cast<int>(std::ceil(dx + dw)));
    int y0 = std::max(0, static_cast<int>(std::floor(dy))),
        y1 = std::min(Height(), static_cast<int>(std::ceil(dy + dh)));
    const BlitPlan plan{picture.rgba.data(), sw, sh, dx, dy, scale, n, alpha, tint, mirror};
    if (x1 > x0 && y1 > y0) _painted = true;
    Rows(y0, y1);
    for (int py = y0; py < y1; ++py) {
        if (x1 <= x0) break;
        if (Vector())
            BlitRowAvx2(_image->rgba.data(), _image->width, py, x0, x1, plan);
        else
            BlitRow<ScalarLanes>(_image->rgba.data(), _image->width, py, x0, x1, plan);
    }
}

float ArtCanvas::NumberWidth(int value, float height) {
    // A minus sign takes a full digit's width, so 42 and -7 are both 1.26 times the height wide:
    // two digits and one gap.
    const std::size_t digits = std::to_string(std::abs(value)).size() + (value < 0 ? 1 : 0);
    return height * (digits * kDigitWidth + (digits - 1) * kDigitGap);
}

void ArtCanvas::Number(int value, float cx, float cy, float height, RenderColor colour) {
    std::string text = std::to_string(value);
    const float t = height * 0.15f, w = height * kDigitWidth, half = height / 2;
    float x = cx - NumberWidth(value, height) / 2;
    const float top = cy - half;
    for (char ch : text) {
        // Bit 6 alone is the middle bar, which serves as the minus sign. The digit 1 is 0x06, bits
        // 1 and 2, the two right-hand strokes.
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
