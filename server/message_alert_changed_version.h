#pragma once
// The dialog the hall shows when the server reports that the game version changed.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_MessageAlertChangedVersion : public Component {
public:
    using DelegateExit = void();
    Event<> OnExit;

    // The dialog's button: with a listener, raises OnExit and destroys the dialog; without, does nothing.
    void Exit();
};
