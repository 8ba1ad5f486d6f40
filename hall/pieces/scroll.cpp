/*
 * Drags its object with the pointer and keeps it within two corner limits. OnPress, subscribed in
 * Start, opens a drag unless a collider lies under the point; Update then moves the object by the
 * pointer's world distance until the touch ends. Both work through _touch and _touchPosition, the
 * last point already turned into movement.
 */
#include "hall/pieces/scroll.h"

#include <algorithm>

#include "foundation/controller.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"

namespace {

constexpr float kRayLength = 100;
constexpr float kDeadZone = 0.1f;  // screen units

// A collider under the point, seen by any camera: touches on objects keep their own meaning, whichever
// camera draws them.
bool HitsAnything(Vector2 screenPoint) {
    // A single hit from one camera is enough, provided its distance lies between 0 and 100.
    for (Camera* camera : Camera::AllCameras())
        for (const RaycastHit& hit : Physics::RaycastAll(*camera, screenPoint))
            if (hit.distance >= 0 && hit.distance <= kRayLength) return true;
    return false;
}

}  // namespace

// Switching on is refused while an object tagged "MessageBox" exists, and nothing here retries
// later; switching off always works.
void KOTRIL_Scroll::Enabled(bool value) {
    SetEnabled(value && !GameObject::FindWithTag("MessageBox"));
}

// _right_down holds the lowest x and highest y, _left_up the highest x and lowest y. With _left_up
// (5, -3) and _right_down (-5, 3), the point (8, -4) becomes (5, -3); z is left alone.
Vector3 KOTRIL_Scroll::Clamped(Vector3 p) const {
    p.x = std::max(p.x, _right_down.x);
    p.x = std::min(p.x, _left_up.x);
    p.y = std::min(p.y, _right_down.y);
    p.y = std::max(p.y, _left_up.y);
    return p;
}

void KOTRIL_Scroll::CheckPosition(Vector3& position) const {
    position = Clamped(position);
}

void KOTRIL_Scroll::ForseCameraToThisPosition(float x, float y) {
    Transform& t = GetTransform();
    t.SetLocalPosition(Clamped({x, y, t.LocalPosition().z}));
}

Camera* KOTRIL_Scroll::ViewCamera() const {
    if (Camera* camera = _camera.Get()) return camera;
    return Camera::Main();
}

void KOTRIL_Scroll::Start() {
    // Without a controller at this moment nothing is subscribed, and this object does not scroll.
    if (Util_Controller* controller = Util_Controller::Instance().Get()) {
        _controller = Ref<Util_Controller>(controller);
        controller->OnButtonPress.Add(this, &KOTRIL_Scroll::OnPress);
    }
}

void KOTRIL_Scroll::OnDestroy() {
    // Uses the controller remembered in Start, so the handler is removed from the same one it was
    // added to.
    if (Util_Controller* controller = _controller.Get())
        controller->OnButtonPress.Remove(this, &KOTRIL_Scroll::OnPress);
}

void KOTRIL_Scroll::OnPress(Util_Controller* controller) {
    const Vector3 at = controller->TouchPosition();
    _touch = true;
    _touchPosition = {at.x, at.y};
    if (HitsAnything(_touchPosition)) _touch = false;
}

void KOTRIL_Scroll::Update() {
    if (!_touch) return;
    Util_Controller* controller = _controller.Get();
    if (!controller || controller->TouchOff()) {
        _touch = false;
        return;
    }
    const Vector3 at = controller->TouchPosition();
    const Vector2 now{at.x, at.y};
    // Returns without updating _touchPosition, so small moves add up: 0.06 and another 0.06 the
    // same way make 0.12 and pass the zone.
    if (Vector2::Distance(now, _touchPosition) <= kDeadZone) return;
    Camera* camera = ViewCamera();
    if (!camera) return;
    // Both points go through the same camera in the same frame, so the difference is pure pointer
    // movement even if the camera moves with this object.
    const Vector3 from = camera->ScreenToWorldPoint({_touchPosition.x, _touchPosition.y, 0});
    const Vector3 to = camera->ScreenToWorldPoint({now.x, now.y, 0});
    Vector3 delta{to.x - from.x, to.y - from.y, 0};
    if (_invertX) delta.x = -delta.x;
    if (_invertY) delta.y = -delta.y;
    Transform& t = GetTransform();
    t.SetLocalPosition(Clamped(t.LocalPosition() + delta));
    // Updated even when the limits cut the move short, so dragging back from an edge takes effect
    // at once.
    _touchPosition = now;
}
