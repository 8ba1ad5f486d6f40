#pragma once
// Shakes its object when enabled, with an intensity that decays per frame, then raises its event.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Util_Shake : public Component {
public:
    void OnEnable() override;
    void Update() override;

    float shake_intensity = 0.3f;
    float shake_decay = 0.002f;
    CallbackList _onFinished;

    Vector3 originPosition;
    float originRotation = 0;

private:
    bool _started = false;
};
