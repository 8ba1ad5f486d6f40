#pragma once
// The login dialog: user name, password (masked), remember-me; its buttons validate and raise the static
// events the hall listens to. The dialog fills itself in from the remembered account when it is activated.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextInput;
class Toggle;

class KOTRIL_FormLogin : public Component {
public:
    struct Controllers {
        Ref<TextInput> _username;
        Ref<TextInput> _password;
        Ref<Toggle> _ricordami;
        Ref<GameObject> _buttonRegistrati;
        Ref<GameObject> _buttonLogin;
        void SetInput(bool on) const;
    };

    using DelegateButtonLogin = ClassEvent<std::string, std::string>;
    using DelegateButtonRegister = ClassEvent<>;
    using DelegateButtonRecoverPassword = ClassEvent<std::string>;
    using DelegateErrorLoginMissingUser = ClassEvent<>;
    using DelegateErrorLoginMissingPassword = ClassEvent<>;
    using DelegateExit = ClassEvent<>;

    Controllers _controllers;
    std::string _keyPrefix;
    static inline DelegateButtonLogin OnLogin;
    static inline DelegateButtonRegister OnRegister;
    static inline DelegateButtonRecoverPassword OnRecoverPassword;
    static inline DelegateErrorLoginMissingUser OnErrorLoginMissingUser;
    static inline DelegateErrorLoginMissingPassword OnErrorLoginMissingPassword;
    static inline DelegateExit OnExit;

    Ref<TextInput> _username;
    Ref<TextInput> _password;
    Ref<Toggle> _ricordami;
    std::string _textUser;
    std::string _textPassword;
    int _rememberMe = 1;

    void Login();
    void Register();
    void RecoverPassword();
    void Exit();
    void Enable() { _controllers.SetInput(true); }
    void Disable() { _controllers.SetInput(false); }

    void OnEnable() override;
};
