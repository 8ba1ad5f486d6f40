/*
 * Keeps a door's two icons in step with its open flag and turns presses into static events that
 * carry the room's coordinates. The immediate and the delayed ways to open or close all end in
 * ShowOpen, which sets the flag and both icons together.
 */
#include "dungeon/dungeon_door.h"

#include "dungeon/model/dungeon_map.h"
#include "foundation/tween_move.h"
#include "platform/engine/game_object.h"

// With x0 = 0 the icon goes to 0.1, -0.1, 0.05, -0.05, 0.01 and back to 0, arriving after 0.6 s.
void KOTRIL_DungeonDoor::Shake(GameObject* icon, float x0) {
    auto* tween = icon->AddComponent<Util_TweenMoveX>();
    // Shaking looks for this tween, so if it stayed on the icon, ClosePressed would ignore all
    // later presses.
    tween->_removeScriptWhenFinished = true;
    // The x tween measures every step from the start of the first: a step ends 0.1 s after the last.
    tween->Play({{x0, x0 + 0.1f, 0.1f, 0},
                 {x0 + 0.1f, x0 - 0.1f, 0.2f, 0},
                 {x0 - 0.1f, x0 + 0.05f, 0.3f, 0},
                 {x0 + 0.05f, x0 - 0.05f, 0.4f, 0},
                 {x0 - 0.05f, x0 + 0.01f, 0.5f, 0},
                 {x0 + 0.01f, x0, 0.6f, 0}});
}

bool KOTRIL_DungeonDoor::Shaking(const GameObject* icon) {
    return icon && icon->GetComponent<Util_TweenMoveX>() != nullptr;
}

void KOTRIL_DungeonDoor::OnEnable() {
    FindIcons();
}

void KOTRIL_DungeonDoor::FindIcons() {
    GameObject* icons = GetGameObject()->Find("IconDoorOpenClose");
    if (!icons) return;
    _closeIcon = Ref<GameObject>(icons->Find("Close"));
    _openIcon = Ref<GameObject>(icons->Find("Open"));
}

void KOTRIL_DungeonDoor::ShowOpen(bool open) {
    _opened = open;
    if (_closeIcon) _closeIcon->SetActive(!open);
    if (_openIcon) _openIcon->SetActive(open);
}

void KOTRIL_DungeonDoor::Open() {
    // The icons are looked up again so that this also works before OnEnable has run.
    FindIcons();
    ShowOpen(true);
}

void KOTRIL_DungeonDoor::Close() {
    FindIcons();
    ShowOpen(false);
}

void KOTRIL_DungeonDoor::OpenWithAnimation() {
    StartRoutine(__openWithAnimation(Ref<KOTRIL_DungeonDoor>(this)));
}

Routine KOTRIL_DungeonDoor::__openWithAnimation(Ref<KOTRIL_DungeonDoor> self) {
    co_await WaitForSeconds(kOpenDelay);
    // The door may have been destroyed during the wait.
    if (!self) co_return;
    if (self->_openIcon) {
        GameObject* parent = self->_openIcon->Parent();
        if (GameObject* fx = Instantiate(self->_openFX, parent)) {
            fx->SetActive(true);
            fx->transform.SetLocalPosition({0, 0, 0});
            fx->transform.SetPosition(self->_openIcon->transform.Position());
        }
    }
    self->ShowOpen(true);
}

bool KOTRIL_DungeonDoor::IsShaking() const {
    return Shaking(_closeIcon.Get());
}

void KOTRIL_DungeonDoor::OpenPressed() {
    if (!_room) return;
    OnOpenRoom.Raise(this, _room->_x, _room->_y);
}

void KOTRIL_DungeonDoor::ClosePressed() {
    // While the icon swings a press is dropped whole: no event is raised and no second tween is
    // added.
    if (IsShaking()) return;
    if (_room) OnClosedRoom.Raise(this, _room->_x, _room->_y);
    if (_closeIcon) Shake(_closeIcon.Get(), 0);
}
