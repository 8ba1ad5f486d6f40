#pragma once
// Our own loops for the three hot operations of the headless frame (opaque fill, blended fill, tinted
// blended copy) over 32-bit ARGB pixels. The arithmetic is the software renderer's, so a frame drawn here
// has the pixels SDL would give; the vector forms (SSE2, AVX2 when the processor has it) give exactly the
// scalar form's pixels and skip wholly clear groups of source pixels.
#include <cstdint>

#include "platform/render/pixel_rect.h"
#include "platform/render/render_device.h"

struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
};

class Blender {
public:
    enum class Level { kScalar, kSse2, kAvx2 };
    // The best level this processor runs.
    static Level Best();
    // Tests pin each level; a level the processor lacks falls back to the best it has.
    static void Use(Level level);
    static Level Current() { return _level; }

    // Fills `rect` cut to `clip` and to the view; alpha 255 stores, below it blends.
    static void Fill(PixelView dst, PixelRect rect, const PixelRect& clip, RenderColor colour);
    // Blends the w x h source (row pitch in pixels) with its top-left at (x, y), cut to `clip` and the
    // view, the source's colour and alpha scaled by `tint`.
    static void Copy(PixelView dst, int x, int y, const PixelRect& clip, const std::uint32_t* src,
                     int srcPitch, int w, int h, RenderColor tint);

    // A turned (and possibly stretched or mirrored) copy of the srcW x srcH source: `dst` is where it
    // lies before it is turned by `degrees` (clockwise on screen) about `pivot`. Each covered pixel takes
    // the nearest source pixel and blends like Copy.
    struct Turn {
        float x = 0, y = 0, w = 0, h = 0;  // the unturned place
        float pivotX = 0, pivotY = 0;
        float degrees = 0;
        bool flipX = false, flipY = false;
    };
    static void CopyTurned(PixelView dst, const PixelRect& clip, const std::uint32_t* src, int srcPitch,
                           int srcW, int srcH, const Turn& turn, RenderColor tint);
    // The srcW x srcH source stretched smoothly to `at` (as the software renderer stretches, see
    // linear_stretch.h), cut to `clip` and the view, blended like Copy: only the pixels that show are made.
    static void CopyScaled(PixelView dst, const PixelRect& at, const PixelRect& clip,
                           const std::uint32_t* src, int srcPitch, int srcW, int srcH, RenderColor tint);
    // The pixels a turned drawing may touch: the box of its four turned corners, uncut.
    static PixelRect TurnedBox(const Turn& turn);
    // A turned rectangle filled with `colour`: the pixels whose centres it covers blend like Fill.
    static void FillTurned(PixelView dst, const PixelRect& clip, const Turn& turn, RenderColor colour);

    // One row of each operation at a given level (the loops above use the current one).
    static void FillRow(Level level, std::uint32_t* dst, int n, RenderColor colour);
    static void CopyRow(Level level, std::uint32_t* dst, const std::uint32_t* src, int n, RenderColor tint);
    // n pixels stored as they are (a kept row put back), in plain vector moves: the library copies rows this
    // long with the processor's string move, several times slower on some processors.
    static void StoreRow(std::uint32_t* dst, const std::uint32_t* src, int n);

private:
    // The turned copy's rows; a null source fills them with `tint` instead.
    static void DrawTurned(PixelView dst, const PixelRect& clip, const std::uint32_t* src, int srcPitch,
                           int srcW, int srcH, const Turn& turn, RenderColor tint);
    static inline Level _level = Best();
};
