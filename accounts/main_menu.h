#pragma once
// The first menu before logon: log in, register, exit. Each button raises its event when subscribed.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_MainMenu : public Component {
public:
    using DelegateLogin = Event<>;
    using DelegateRegister = Event<>;
    using DelegateExit = Event<>;
    DelegateLogin OnLogin;
    DelegateRegister OnRegister;
    DelegateExit OnExit;

    void CallOnLogin() { OnLogin.Raise(); }
    void CallOnRegister() { OnRegister.Raise(); }
    void CallOnExit() { OnExit.Raise(); }
};
