/*
 * Shakes the camera 0.1 to either side in six steps of 0.05 seconds, about 0.3 in all, then
 * centres it; a camera destroyed midway ends the shake.
 */
#include "battle/vibration_camera.h"

#include "platform/engine/game_object.h"

void KOTRIL_VibrationCamera::Start() {
    _instance = this;
}

void KOTRIL_VibrationCamera::Vibration() {
    if (KOTRIL_VibrationCamera* self = _instance.Get()) self->StartRoutine(Shake(self->_camera));
}

Routine KOTRIL_VibrationCamera::Shake(Ref<GameObject> camera) {
    for (float x : {0.1f, -0.1f, 0.1f, -0.1f, 0.1f, -0.1f}) {
        if (!camera) co_return;
        camera->transform.SetLocalPosition({x, 0, -10});
        co_await WaitForSeconds(0.05f);
    }
    if (camera) camera->transform.SetLocalPosition({0, 0, -10});
}
