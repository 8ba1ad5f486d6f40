#pragma once
// A blur over what its camera drew (the scene behind a popup). Strength follows `blurSize` (0: none);
// `iterations` and `downsample` deepen it. Drawn by shrinking the camera's view and stretching it back.
#include "platform/engine/component.h"

class Camera;

class BlurEffect : public Component {
public:
    int iterations = 1;
    float blurSize = 0;
    int downsample = 0;

    // The shrink factor used: 1 means no blur.
    int Factor() const;
    void Apply(const Camera& camera) const;
};
