#pragma once
// The arena's chest: locked, opening, open or used, shown by its children "Closed", "Opened",
// "OpenedWithAnimation" and "Used"; a press raises the class event of its state.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"

class KOTRIL_DungeonArenaChest : public Component {
public:
    enum class State { kLock = 0, kWaiting = 1, kUnLock = 2, kUsed = 3 };

    static inline ClassEvent<> OnEventPressed;        // an open chest was pressed
    static inline ClassEvent<> OnEventClosedPressed;  // a locked chest was pressed
    Event<> OnAnimationFinished;

    void CloseNow();
    void OpenNow();
    // Locked for two seconds more, then open.
    void OpenWithAnimation();
    void Used();
    // The chest's control: a press while locked or open; none while opening or used.
    void OnPressed();
    State GetState() const { return _state; }

private:
    static Routine __openWithAnimation(Ref<KOTRIL_DungeonArenaChest> self);
    void Show(bool closed, bool opened, bool animated, bool used);
    State _state = State::kLock;
};
