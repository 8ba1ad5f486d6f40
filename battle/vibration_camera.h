#pragma once
// The match camera's shake after a lost clash.
#include "platform/engine/component.h"

class KOTRIL_VibrationCamera : public Component {
public:
    Ref<GameObject> _camera;

    // Shakes the camera of the instance (none before it starts).
    static void Vibration();
    static KOTRIL_VibrationCamera* Instance() { return _instance.Get(); }

    void Start() override;

private:
    static Routine Shake(Ref<GameObject> camera);
    static inline Ref<KOTRIL_VibrationCamera> _instance;
};
