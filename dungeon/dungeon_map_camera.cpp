#include "dungeon/dungeon_map_camera.h"

#include "foundation/camera_blur.h"
#include "platform/engine/math.h"

void KOTRIL_DungeonMapCamera::OnEnable() {
    if (GameObject* g = _objectToScale.Get()) g->transform.SetLocalScale({_cameraZoom, _cameraZoom, 1});
}

void KOTRIL_DungeonMapCamera::Update() {
    if (!_enable) return;
    GameObject* g = _objectToScale.Get();
    // Without a blur there is nothing to follow: the map takes its own size.
    const Util_CameraBlur* blur = Util_CameraBlur::getInstance();
    const float p = blur ? blur->Progress() : 1;
    if (p >= 1) _enable = false;
    const float s = Mathf::Lerp(_cameraZoom, 1, p);
    if (g) g->transform.SetLocalScale({s, s, 1});
}
