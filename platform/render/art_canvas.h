#pragma once
// A small RGBA canvas the sprite pictures are painted on: soft-edged shapes, gradients, rings, glows,
// scaled and tinted copies of glyph pictures, and plain segment digits. Coordinates are pixels, y down.
#include <cstdint>

#include "platform/formats/png.h"
#include "platform/render/render_device.h"

class ArtCanvas {
public:
    ArtCanvas(int width, int height);
    // Rows [rowFrom, rowTo) of a clear picture painted by another canvas alike at the same time: every
    // operation paints only those rows of it, with the pixels it gives them on the whole picture.
    ArtCanvas(PngImage& picture, int rowFrom, int rowTo);
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    int Width() const { return _image->width; }
    int Height() const { return _image->height; }
    const PngImage& Image() const { return *_image; }
    PngImage Take() { return std::move(*_image); }
    // Whether a canvas over some rows met what it cannot paint there alone (a gradient over paint, which
    // looks at the whole picture): its picture is to be painted whole instead.
    bool NeedsWhole() const { return _needsWhole; }

    // A shape filling the rectangle (x, y, w, h); `corner` is the rounded shape's radius in pixels.
    void Fill(ShapeKind shape, float x, float y, float w, float h, RenderColor colour, float corner = -1);
    void Ellipse(float cx, float cy, float rx, float ry, RenderColor colour);
    void Ring(float cx, float cy, float radius, float thickness, RenderColor colour);
    // A round light fading from `colour` at the centre to nothing at `radius`.
    void Glow(float cx, float cy, float radius, RenderColor colour);
    // The whole canvas from `top` to `bottom`.
    void Gradient(RenderColor top, RenderColor bottom);
    // `picture` fitted (aspect kept) into the rectangle, at `alpha`, mixed towards `tint` when its alpha is
    // not zero, mirrored when asked.
    void Blit(const PngImage& picture, float x, float y, float w, float h, float alpha = 1,
              RenderColor tint = {0, 0, 0, 0}, bool mirror = false);
    // The decimal digits of `value` as segments, `height` tall, centred on (cx, cy).
    void Number(int value, float cx, float cy, float height, RenderColor colour);
    // Width the digits of `value` take at `height`.
    static float NumberWidth(int value, float height);

private:
    // Columns [x0, x1) of row y painted `colour` as `cover` says (the kernels' cover types).
    template <typename C>
    void Paint(int y, int x0, int x1, const C& cover, RenderColor colour);
    // The pixels a soft-edged shape's box (x0, y0)-(x1, y1) touches.
    template <typename Shape>
    void Cover(float x0, float y0, float x1, float y1, RenderColor colour, const Shape& shape);

    // Rows [y0, y1) cut to the canvas's own rows.
    void Rows(int& y0, int& y1) const;

    PngImage _own;
    PngImage* _image = &_own;
    int _rowFrom = 0, _rowTo = 0;
    bool _painted = false;  // nothing drawn yet: every pixel is still clear
    bool _needsWhole = false;
};
