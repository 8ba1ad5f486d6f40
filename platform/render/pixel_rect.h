#pragma once
// A rectangle of whole pixels from the top-left corner (a picture's part, a place on the surface).

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool IsEmpty() const { return w <= 0 || h <= 0; }
};
