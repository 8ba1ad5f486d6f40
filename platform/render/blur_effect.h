#pragma once
// A blur over what its camera drew (the scene behind a popup). Strength follows `blurSize` (0: none);
// `iterations` and `downsample` deepen it. Drawn by shrinking the camera's view into blocks and stretching
// it back smoothly. Headless, our own loops do it over the camera's part of the surface, and a camera that
// fills the screen keeps its small picture while the frame under it draws exactly what the last one did:
// then nothing under it is drawn and the small picture is stretched back again.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

class Camera;

class BlurEffect : public Component {
public:
    int iterations = 1;
    float blurSize = 0;
    int downsample = 0;

    // The shrink factor used: 1 means no blur.
    int Factor() const;
    void Apply(const Camera& camera);
    // Frames blurred anew, and frames whose kept blur was put back (tests and benchmarks tell them apart).
    long Blurred() const { return _blurred; }
    long Reused() const { return _reused; }

private:
    void ApplyWithSdl(int factor, int x, int y, int w, int h) const;

    std::vector<std::uint32_t> _small;  // the block averages of the last blur
    std::uint64_t _keptSignature = 0;
    int _keptFactor = 0;
    long _blurred = 0, _reused = 0;
};
