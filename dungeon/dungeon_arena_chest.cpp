/*
 * Keeps the chest's state and its picture in step: each change sets _state and calls Show, and a
 * press is answered according to that state. Opening with animation goes through a waiting state
 * that a routine ends.
 */
#include "dungeon/dungeon_arena_chest.h"

#include "platform/engine/game_object.h"

void KOTRIL_DungeonArenaChest::Show(bool closed, bool opened, bool animated, bool used) {
    const std::pair<const char*, bool> icons[] = {
        {"Closed", closed}, {"Opened", opened}, {"OpenedWithAnimation", animated}, {"Used", used}};
    for (const auto& [name, shown] : icons)
        if (GameObject* icon = GetGameObject()->Find(name)) icon->SetActive(shown);
}

void KOTRIL_DungeonArenaChest::CloseNow() {
    _state = State::kLock;
    Show(true, false, false, false);
}

void KOTRIL_DungeonArenaChest::OpenNow() {
    _state = State::kUnLock;
    Show(false, true, false, false);
}

void KOTRIL_DungeonArenaChest::OpenWithAnimation() {
    _state = State::kWaiting;
    // The closed picture stays up while waiting, though presses are already ignored.
    Show(true, false, false, false);
    StartRoutine(__openWithAnimation(Ref<KOTRIL_DungeonArenaChest>(this)));
}

Routine KOTRIL_DungeonArenaChest::__openWithAnimation(Ref<KOTRIL_DungeonArenaChest> self) {
    co_await WaitForSeconds(2);
    if (!self) co_return;
    self->_state = State::kUnLock;
    self->Show(false, false, true, false);
    // Raised after the state is set, so a listener finds the chest open.
    self->OnAnimationFinished.Raise();
}

void KOTRIL_DungeonArenaChest::Used() {
    _state = State::kUsed;
    Show(false, false, false, true);
}

void KOTRIL_DungeonArenaChest::OnPressed() {
    if (_state == State::kLock) {
        OnEventClosedPressed.Raise();
    } else if (_state == State::kUnLock) {
        // Marked used before the event goes out, so another press, even during the handlers,
        // raises nothing more.
        Used();
        OnEventPressed.Raise();
    }
}
