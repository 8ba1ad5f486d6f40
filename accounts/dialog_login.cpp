/*
 * Runs a login dialog whose results leave through static events, so listeners need no pointer to
 * the dialog. Start finds the child controls and fills in what was remembered. The EndEdit and
 * CheckRememberMe handlers collect the input in fields, and Login checks those fields, stores the
 * choice and raises OnLogin. Login itself contacts no server; that is left to the listeners.
 */
#include "accounts/dialog_login.h"

#include "accounts/model/remembered_account.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_input.h"

namespace {

Ref<GameObject> Child(GameObject* root, const char* name) {
    GameObject* g = root->Find(name);
    return g ? Ref<GameObject>(g) : Ref<GameObject>();
}

void Fill(const Ref<GameObject>& g, const std::string& text) {
    // With nothing stored, the control keeps the text it already has.
    if (text.empty() || !g) return;
    if (auto* input = g->GetComponent<TextInput>()) input->SetText(text);
}

}  // namespace

void UI_DialogLogin::FindChildren() {
    GameObject* root = GetGameObject();
    _objectTextUser = Child(root, "textUser");
    _objectTextPassword = Child(root, "textPassword");
    _objectButtonLogin = Child(root, "btLogin");
    _objectButtonRegister = Child(root, "btRegister");
    _objectCheckRemenberMe = Child(root, "chkRememberMe");
}

void UI_DialogLogin::Start() {
    FindChildren();
    // Without a stored flag the default 0 ends here, so a first run fills nothing in.
    if (PlayerPrefs::GetInt(_keyPrefix + "_rememberme", 0) <= 0) return;
    Fill(_objectTextUser, PlayerPrefs::GetString(_keyPrefix + "_user", ""));
    // The sealed password sits under the bare key; a prefixed dialog has none.
    if (_keyPrefix.empty()) Fill(_objectTextPassword, KOTRIL_RememberedAccount::ReadPassword().value_or(""));
}

void UI_DialogLogin::Login() {
    // The user is checked first, so with both fields empty only the missing-user event is raised.
    // Nothing is stored until both checks pass.
    if (_user.empty()) {
        OnDelegateErrorLoginMissingUser.Raise();
        return;
    }
    if (_password.empty()) {
        OnDelegateErrorLoginMissingPassword.Raise();
        return;
    }
    PlayerPrefs::SetInt(_keyPrefix + "_rememberme", _rememberMe);
    if (_rememberMe > 0) {
        PlayerPrefs::SetString(_keyPrefix + "_user", _user);
        if (_keyPrefix.empty())
            KOTRIL_RememberedAccount::StorePassword(_password);
        else
            Log::Warning("UI_DialogLogin: a prefixed dialog does not remember the password");
    } else if (_keyPrefix.empty()) {
        // Not to be remembered: the stored password goes, as with the game's login form.
        KOTRIL_RememberedAccount::ForgetPassword();
    }
    // Saved before OnLogin is raised, so the choice is already stored when the listeners run.
    PlayerPrefs::Save();
    OnLogin.Raise(_user, _password);
}

void UI_DialogLogin::Register() {
    OnRegister.Raise();
}

void UI_DialogLogin::SetControls(bool on) {
    // Enable or Disable may be called before Start, when none of the three controls has been
    // looked up yet.
    if (!_objectButtonLogin && !_objectButtonRegister && !_objectCheckRemenberMe) FindChildren();
    for (const Ref<GameObject>* g : {&_objectButtonLogin, &_objectButtonRegister, &_objectCheckRemenberMe})
        if (*g)
            if (auto* box = (*g)->GetComponent<BoxCollider>()) box->SetEnabled(on);
}
