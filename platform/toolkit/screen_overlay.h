#pragma once
// A dark veil over the whole view of each camera that draws it (behind popups and message boxes).
#include "platform/render/drawable.h"

class ScreenOverlay : public Drawable {
public:
    ScreenOverlay() { color = Color{0, 0, 0, 0.65f}; }
    void Draw(const Camera& camera) override;
};
