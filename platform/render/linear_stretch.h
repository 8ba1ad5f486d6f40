#pragma once
// The software renderer's smooth stretch of 32-bit pixels, reproduced to the bit so that a picture can be
// stretched where it is drawn (or kept) without SDL's temporary surfaces: every target pixel mixes the
// two nearest source columns and rows with 7-bit weights, from 16.16 positions of centres.
//   column x of a w-wide target over n source columns: step = (n << 16) / w,
//   position = step * x + (step + 1) / 2 - 0.5 (in 16.16, at least 0): source column position >> 16 and
//   the one after it (both kept inside), weight (position >> 9) & 127 on the second; rows alike; each
//   channel is ((a (128 - fx) + b fx) (128 - fy) + (c (128 - fx) + d fx) fy) >> 14.
// A source rectangle is a picture of its own: its edge pixels are repeated, nothing past it is read. The
// sums are exact, so a source row is mixed along the row once (a (128 - fx) + b fx, kept for the target rows
// that read it) and the rows' mix is done per target row.
#include <cstdint>
#include <vector>

#include "platform/render/blender.h"

class LinearStretch {
public:
    // One axis of a stretch of n source pixels to m.
    struct Axis {
        std::vector<std::int32_t> first, second, weight;  // per target pixel
        int from = 0;                                     // source pixels
        void Plan(int n, int m);
    };

    // The stretch of the srcW x srcH source (row pitch in pixels) to w x h.
    LinearStretch(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int w, int h);
    LinearStretch() = default;
    // Another stretch in this one's room: a stretch kept per thread and reset for each drawing allocates
    // nothing once it has grown (allocations from several threads wait for one another).
    void Reset(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int w, int h);

    // Target row y, columns [x0, x0 + n), into `out` at `level`. Rows are best asked for top down with the
    // same columns: a source row mixed for one is kept for the next.
    void Row(Blender::Level level, int y, int x0, int n, std::uint32_t* out) const;
    // The whole target (pitch w), into `out` (resized) or a new picture; one of kSplitPixels or more is
    // made on the helper threads side by side.
    void Into(Blender::Level level, std::vector<std::uint32_t>& out) const;
    std::vector<std::uint32_t> Whole(Blender::Level level) const;

    static constexpr std::int64_t kSplitPixels = 100'000;

    int Width() const { return _w; }
    int Height() const { return _h; }

private:
    // A source row mixed along the row for target columns [x0, x0 + n): four 16-bit sums a pixel.
    struct Mixed {
        int row = -1, x0 = 0, n = 0;
        std::vector<std::uint16_t> sums;
    };
    const std::uint16_t* MixedRow(Blender::Level level, int row, int keep, int x0, int n) const;

    const std::uint32_t* _src = nullptr;
    int _pitch = 0, _w = 0, _h = 0;
    Axis _columns, _rows;
    mutable Mixed _mixed[2];  // the two source rows last used
};
