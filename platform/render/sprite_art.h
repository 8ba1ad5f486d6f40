#pragma once
// Draws one sprite on the surface: a real picture when it has one, else the placeholder look of its name.
#include <memory>
#include <string>

#include "platform/render/picture.h"
#include "platform/render/placeholder_art.h"
#include "platform/render/render_device.h"

// The visible part of a sprite, as fractions of its rectangle measured from the bottom-left corner.
struct ClipRegion {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    bool IsFull() const { return x0 <= 0 && y0 <= 0 && x1 >= 1 && y1 >= 1; }
};

// A rectangle of a picture in pixels, from its top-left corner; an empty one means the whole picture.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool IsEmpty() const { return w <= 0 || h <= 0; }
};

// Where a sprite lands on screen: centre and size of its whole rectangle in pixels (y down), and rotation.
struct ScreenQuad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float degrees = 0;  // clockwise on screen
};

class SpriteArt {
public:
    static void Draw(const std::string& collection, const std::string& name,
                     const std::shared_ptr<Picture>& picture, const ScreenQuad& quad, RenderColor tint,
                     ClipRegion clip = {}, bool showLabel = true, PixelRect source = {});
    // Placeholder labels are drawn only when the sprite is at least this tall on screen.
    static constexpr float kMinLabelHeight = 14.0f;
};
