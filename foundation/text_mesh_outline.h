#pragma once
// An outline round a dynamic-font text: eight copies of the text behind it, a few pixels away in the
// eight compass directions.
#include <vector>

#include "platform/engine/component.h"

class EngineTextMesh;

class Util_TextMeshOutline : public Component {
public:
    void Start() override;
    void LateUpdate() override;

    float pixelSize = 1;
    Color outlineColor{0, 0, 0, 1};
    bool resolutionDependant = false;
    int doubleResolution = 1024;

    const std::vector<Ref<EngineTextMesh>>& Outlines() const { return _outlines; }

private:
    Ref<EngineTextMesh> textMesh;
    std::vector<Ref<EngineTextMesh>> _outlines;
};
