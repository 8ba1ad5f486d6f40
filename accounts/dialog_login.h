#pragma once
// The test scene's login dialog on the standard controls, found by child name. It keeps the same
// remembered-account keys as the game's login form (with the empty prefix, the very same ones).
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class UI_DialogLogin : public Component {
public:
    std::string _keyPrefix;
    using DelegateButtonLogin = ClassEvent<std::string, std::string>;
    using DelegateButtonRegister = ClassEvent<>;
    using DelegateErrorLoginMissingUser = ClassEvent<>;
    using DelegateErrorLoginMissingPassword = ClassEvent<>;
    static inline DelegateButtonLogin OnLogin;
    static inline DelegateButtonRegister OnRegister;
    static inline DelegateErrorLoginMissingUser OnDelegateErrorLoginMissingUser;
    static inline DelegateErrorLoginMissingPassword OnDelegateErrorLoginMissingPassword;

    std::string _user;
    std::string _password;
    int _rememberMe = 1;
    Ref<GameObject> _objectTextUser, _objectTextPassword, _objectButtonLogin, _objectButtonRegister,
        _objectCheckRemenberMe;

    void EndEditUser(std::string text) { _user = std::move(text); }
    void EndEditPassword(std::string text) { _password = std::move(text); }
    void CheckRememberMe(bool on) { _rememberMe = on ? 1 : 0; }
    void Login();
    void Register();
    void Disable() { SetControls(false); }
    void Enable() { SetControls(true); }

    void Start() override;

private:
    void FindChildren();
    void SetControls(bool on);
};
