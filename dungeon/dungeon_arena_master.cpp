/*
 * Turns a press on the screen into the slot's event. Start takes the figure from the slot's
 * children, and Update casts a ray through the pointer and looks for a collider that belongs to
 * that figure. A press changes neither the status nor the enable flag, so a later press raises the
 * event again.
 */
#include "dungeon/dungeon_arena_master.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"

namespace {

bool IsInside(const GameObject* object, const GameObject* ancestor) {
    for (; object; object = object->Parent())
        if (object == ancestor) return true;
    return false;
}

}  // namespace

void KOTRIL_DungeonArenaMaster::Start() {
    // The scene creates the ghost as child 0, so the figure is child 1.
    if (GetGameObject()->ChildCount() > 1) _master = GetGameObject()->GetChild(1);
    _status = State::kWaitClick;
}

void KOTRIL_DungeonArenaMaster::Update() {
    if (_status != State::kWaitClick || !_enable || !_master || !_master->ActiveInHierarchy()) return;
    if (!Input::GetMouseButtonDown(0)) return;
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const InputPoint at = Input::MousePosition();
    bool slot = false;
    for (const RaycastHit& hit : Physics::RaycastAll(*camera, {at.x, at.y})) {
        if (IsInside(hit.collider->GetGameObject(), _master.Get())) {
            Log::Info("Trovato Master");
            _OnPressed.Raise();
            return;
        }
        slot = slot || hit.collider->GetGameObject() == GetGameObject();
    }
    if (slot) Log::Info("Trovato ghost");
}
