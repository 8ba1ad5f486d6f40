/*
 * Runs a chest through its states and keeps the visible icon in step with them. The owner locks
 * it, opens it at once or opens it after a delay; a press then goes to the handler for the current
 * state. The two press events are static, shared by all chests, so the room passed along tells
 * which one was pressed. The icons are looked up on enabling, and Show has nothing to switch
 * before that.
 */
#include "dungeon/forziere.h"

#include "dungeon/dungeon_door.h"
#include "platform/engine/game_object.h"

namespace {

Ref<GameObject> Child(GameObject* parent, const char* name) {
    for (GameObject* child : parent->Children())
        if (child->Name() == name) return Ref<GameObject>(child);
    return {};
}

}  // namespace

void KOTRIL_Forziere::OnEnable() {
    FindIcons();
}

void KOTRIL_Forziere::FindIcons() {
    GameObject* g = GetGameObject();
    _iconClosed = Child(g, "Closed");
    _iconOpened = Child(g, "Opened");
    _iconOpenedWithAnimation = Child(g, "OpenedWithAnimation");
    _iconUsed = Child(g, "Used");
}

// Shows one icon and hides the other three.
void KOTRIL_Forziere::Show(GameObject* shown) {
    // An icon that was not found is skipped; if the wanted one is missing, the others are still
    // hidden.
    for (GameObject* icon :
         {_iconClosed.Get(), _iconOpened.Get(), _iconOpenedWithAnimation.Get(), _iconUsed.Get()})
        if (icon) icon->SetActive(icon == shown);
}

void KOTRIL_Forziere::CloseNow() {
    _state = State::kLock;
    Show(_iconClosed.Get());
}

void KOTRIL_Forziere::OpenNow() {
    _state = State::kUnLock;
    Show(_iconOpened.Get());
}

void KOTRIL_Forziere::OpenWithAnimation() {
    _state = State::kWaiting;
    Show(_iconClosed.Get());
    StartRoutine(__openWithAnimation(Ref<KOTRIL_Forziere>(this)));
}

Routine KOTRIL_Forziere::__openWithAnimation(Ref<KOTRIL_Forziere> self) {
    co_await WaitForSeconds(kOpenDelay);
    // The chest may be gone, or another call may have changed its state during the wait. After
    // calls at 0 s and 1 s the first routine opens it at 2 s, and the second finds kUnLock at 3 s
    // and ends without a second event.
    if (!self || self->_state != State::kWaiting) co_return;
    self->_state = State::kUnLock;
    self->Show(self->_iconOpenedWithAnimation.Get());
    self->OnAnimationFinished.Raise();
}

void KOTRIL_Forziere::Used() {
    _state = State::kUsed;
    Show(_iconUsed.Get());
}

// Presses while kWaiting or kUsed do nothing.
void KOTRIL_Forziere::OnPressed() {
    if (_state == State::kLock)
        ClosePressed();
    else if (_state == State::kUnLock)
        OpenPressed();
}

bool KOTRIL_Forziere::IsShaking() const {
    return KOTRIL_DungeonDoor::Shaking(_iconClosed.Get());
}

void KOTRIL_Forziere::ClosePressed() {
    // A shake starts from the icon's current x, so none is begun while another has it displaced.
    if (IsShaking()) return;
    if (GameObject* icon = _iconClosed.Get()) {
        KOTRIL_DungeonDoor::Shake(icon, icon->transform.LocalPosition().x);
    }
    OnEventClosedPressed.Raise(_mapNode);
}

void KOTRIL_Forziere::OpenPressed() {
    // The state changes before the event, so handlers already see kUsed and a further press
    // through OnPressed is ignored.
    Used();
    OnEventPressed.Raise(_mapNode);
}
