#pragma once
// The board's zoom that follows the camera blur: the map starts zoomed in and, once enabled, comes back to
// its own size as the blur clears.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class Camera;

class KOTRIL_DungeonMapCamera : public Component {
public:
    float _cameraZoom = 2;
    Ref<GameObject> _objectToScale;
    Ref<Camera> _camera;
    bool _enable = false;

    void OnEnable() override;
    // Bound in the scene to the start of the blur's fade.
    void Enable() { _enable = true; }
    void Update() override;
};
