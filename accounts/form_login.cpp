/*
 * Runs the login form: it fills in remembered details when enabled, and turns button presses into
 * events for listeners to act on. Login reads the controls, checks them, stores or forgets the
 * password and only then raises OnLogin. The four button handlers do nothing while the virtual
 * keyboard is visible. Controllers::SetInput switches the form's inputs and buttons on or off as a
 * group.
 */
#include "accounts/form_login.h"

#include "accounts/model/remembered_account.h"
#include "accounts/virtual_keyboard.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/toggle.h"

void KOTRIL_FormLogin::Controllers::SetInput(bool on) const {
    if (_username) _username->SetInputEnabled(on);
    if (_password) _password->SetInputEnabled(on);
    // The toggle is a component, so it is tested before its object is asked for; a control that is
    // not set becomes null and is skipped in the loop.
    for (GameObject* g :
         {_ricordami ? _ricordami->GetGameObject() : nullptr, _buttonRegistrati.Get(), _buttonLogin.Get()}) {
        if (!g) continue;
        if (auto* box = g->GetComponent<BoxCollider>()) box->SetEnabled(on);
    }
}

void KOTRIL_FormLogin::OnEnable() {
    _rememberMe = PlayerPrefs::GetInt("_rememberme", 0);
    if (_rememberMe <= 0) return;
    const std::string user = PlayerPrefs::GetString(_keyPrefix + "_user", "");
    // The sealed password sits under the bare key; a prefixed dialog finds none.
    const std::string pass = _keyPrefix.empty() ? KOTRIL_RememberedAccount::ReadPassword().value_or("") : "";
    if (!user.empty() && _username) {
        _username->SetText(user);
        _username->placeholder = user;
    }
    if (!pass.empty() && _password) {
        _password->SetText(pass);
        // A fixed row of asterisks, so the placeholder does not give away the password's length.
        _password->placeholder = "*********";
    }
}

void KOTRIL_FormLogin::Login() {
    if (KOTRIL_VirtualKeyboard::IsVisible()) return;
    _textUser = _username ? _username->Text() : "";
    _textPassword = _password ? _password->Text() : "";
    const bool on = _ricordami && _ricordami->IsOn();
    _rememberMe = on ? 1 : 0;
    Log::Info("User: " + _textUser);
    Log::Info(std::string("REM: ") + (on ? "True" : "False"));
    // The name is checked before the password, so one press raises at most one error. Returning
    // here leaves the stored settings untouched.
    if (_textUser.empty()) {
        OnErrorLoginMissingUser.Raise();
        return;
    }
    if (_textPassword.empty()) {
        OnErrorLoginMissingPassword.Raise();
        return;
    }
    PlayerPrefs::SetInt("_rememberme", _rememberMe);
    if (_rememberMe == 1) {
        PlayerPrefs::SetString("_user", _textUser);
        KOTRIL_RememberedAccount::StorePassword(_textPassword);
    } else {
        // Declining to be remembered takes the stored password away; the name stays for the placeholder.
        KOTRIL_RememberedAccount::ForgetPassword();
    }
    // Saved before the event, so the choice is already stored when the OnLogin listeners run.
    PlayerPrefs::Save();
    OnLogin.Raise(_textUser, _textPassword);
}

void KOTRIL_FormLogin::Register() {
    if (KOTRIL_VirtualKeyboard::IsVisible()) return;
    OnRegister.Raise();
}

void KOTRIL_FormLogin::RecoverPassword() {
    if (KOTRIL_VirtualKeyboard::IsVisible()) return;
    // Read from the control itself, since _textUser is only filled by a Login press. An empty name
    // raises the same event as in Login.
    const std::string user = _username ? _username->Text() : "";
    if (user.empty()) {
        OnErrorLoginMissingUser.Raise();
        return;
    }
    OnRecoverPassword.Raise(user);
}

void KOTRIL_FormLogin::Exit() {
    if (KOTRIL_VirtualKeyboard::IsVisible()) return;
    // With the flag at 0 the next OnEnable returns before it fills anything in.
    PlayerPrefs::SetInt("_rememberme", 0);
    OnExit.Raise();
}
