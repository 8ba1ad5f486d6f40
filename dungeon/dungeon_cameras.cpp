/*
 * Splits a screen between two cameras by a single layer bit. The masks are exact complements, so
 * an object is drawn by one camera or the other, never by both, and PutBehind decides which by
 * changing its layer.
 */
#include "dungeon/dungeon_cameras.h"

#include "foundation/camera_blur.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

namespace DungeonCameras {

Camera* Behind(GameObject* parent, const std::string& name) {
    auto* g = GameObject::Create(name, parent);
    g->SetTag("MainCamera");
    g->transform.SetLocalPosition({0, 0, -10});
    auto* camera = g->AddComponent<Camera>();
    camera->cullingMask = 1u << kBehindLayer;
    camera->depth = 0;
    g->AddComponent<BlurEffect>();
    g->AddComponent<Util_CameraBlur>();
    return camera;
}

Camera* Windows(GameObject* parent, const std::string& name) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition({0, 0, -10});
    auto* camera = g->AddComponent<Camera>();
    // With layer 8 the mask is 0xFFFFFEFF, every bit set except bit 8.
    camera->cullingMask = ~(1u << kBehindLayer);
    camera->depth = 1;
    camera->clearFlags = CameraClear::kDepthOnly;
    return camera;
}

void PutBehind(GameObject* g) {
    if (!g) return;
    g->Visit([](GameObject* o) {
        o->SetLayer(kBehindLayer);
        return true;
    });
}

}  // namespace DungeonCameras
