/*
 * Moves the hall between signed-out and signed-in. A remembered account goes straight to OnStart;
 * otherwise the first menu opens and its choices lead to the login, the registration or the play
 * path. A login swaps the dialog for a waiting overlay while the server is asked, and a login
 * error brings the dialog back under a message box. The slots _mainMenu, _dialogLogin, _messageBox
 * and _attendere tie these steps together, as handlers test them to learn what is open.
 */
#include "hall/main_menu_controller.h"

#include "accounts/form_login.h"
#include "accounts/form_register.h"
#include "accounts/main_menu.h"
#include "accounts/model/remembered_account.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "server/server_callback.h"
#include "server/server_control.h"
#include "server/server_ping_www.h"

// Without a reachability monitor (tests, developer scenes) the hall takes the server as reachable.
std::function<bool()> KOTRIL_MainMenuController::IsConnect = [] {
    return !KOTRIL_ServerPingWWW::Instance() || KOTRIL_ServerPingWWW::IsConnect();
};

void KOTRIL_MainMenuController::CreateMainMenu() {
    const int remember = PlayerPrefs::GetInt("_rememberme", 0);
    const std::string user = PlayerPrefs::GetString("_user", "");
    const std::string pass = KOTRIL_RememberedAccount::ReadPassword().value_or("");
    // The user name, the flag and the password must all be present: a stored user with _rememberme
    // at 0 still gets the menu. A missing password was turned into an empty one above, so both
    // cases fail the same test. OFFLINE skips the menu whatever is stored.
    if ((!user.empty() && remember > 0 && !pass.empty()) || KOTRIL_GameData::OFFLINE) {
        OnStart();
        return;
    }
    GameObject* g = Instantiate(_mainMenuTemplate, GetGameObject());
    KOTRIL_MainMenu* menu = g ? g->GetComponent<KOTRIL_MainMenu>() : nullptr;
    if (!menu) return;
    _mainMenu = Ref<KOTRIL_MainMenu>(menu);
    menu->OnLogin.Add(this, &KOTRIL_MainMenuController::HandleMainMenu_OnLogin);
    menu->OnRegister.Add(this, &KOTRIL_MainMenuController::HandleMainMenu_OnRegister);
    menu->OnExit.Add(this, &KOTRIL_MainMenuController::HandleMainMenu_OnExit);
    // Shown last, once the slot is filled and the three handlers are attached.
    g->SetActive(true);
}

void KOTRIL_MainMenuController::DestroyMainMenu() {
    KOTRIL_MainMenu* menu = _mainMenu.Get();
    if (!menu) return;
    // Hidden and unsubscribed before Destroy, so the menu can send no further choice here,
    // whenever the engine really removes it.
    menu->GetGameObject()->SetActive(false);
    menu->OnLogin.Remove(this, &KOTRIL_MainMenuController::HandleMainMenu_OnLogin);
    menu->OnRegister.Remove(this, &KOTRIL_MainMenuController::HandleMainMenu_OnRegister);
    menu->OnExit.Remove(this, &KOTRIL_MainMenuController::HandleMainMenu_OnExit);
    Object::Destroy(menu->GetGameObject());
    _mainMenu = {};
}

void KOTRIL_MainMenuController::ShowDialogLogin() {
    // Back to the login: a profile still open (a figure's or the player's own) belongs to nobody now.
    CloseAvatarProfile();
    // Found by tag rather than through _dialogLogin, so an active dialog that the slot no longer
    // holds is removed too.
    GameObject* old = GameObject::FindWithTag("Login");
    if (old && old->ActiveInHierarchy()) Object::Destroy(old);
    GameObject* g = Instantiate(_dialogLoginTemplate, GetGameObject());
    if (g) {
        _dialogLogin = Ref<KOTRIL_FormLogin>(g->GetComponent<KOTRIL_FormLogin>());
        g->SetActive(true);
    }
    CheckConnection();
}

void KOTRIL_MainMenuController::CheckConnection() {
    // The slot test keeps repeated checks from stacking boxes: while one is open, whatever its
    // subject, no second one is added.
    if (!IsConnect() && !_messageBox) ShowMessageBox(9, 10, 10);
}

void KOTRIL_MainMenuController::HandleMainMenu_OnLogin() {
    DestroyMainMenu();
    OnStart();
}

void KOTRIL_MainMenuController::HandleMainMenu_OnRegister() {
    DestroyMainMenu();
    OnRegister();
}

void KOTRIL_MainMenuController::HandleMainMenu_OnExit() {
    DestroyMainMenu();
    HandlePraticaAndGioca_OnGioca();
}

void KOTRIL_MainMenuController::HandleLogin_OnLogin(std::string user, std::string pass) {
    // Tested before the dialog is touched, so without a connection the form stays open with what
    // was typed and nothing is sent.
    if (!IsConnect()) {
        CheckConnection();
        return;
    }
    if (_dialogLogin) Object::Destroy(_dialogLogin->GetGameObject());
    _dialogLogin = {};
    ShowAttendere();
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance())
        server->User_Login(user, pass);
    else
        Log::Error("hall: no server access for the login");
}

void KOTRIL_MainMenuController::HandleLogin_OnExit() {
    if (KOTRIL_FormLogin* d = _dialogLogin.Get()) {
        d->Disable();
        d->GetGameObject()->SetActive(false);
    }
    CreateMainMenu();
}

void KOTRIL_MainMenuController::HandleLogin_OnErrorLoginMissingUser() {
    // The form is inert under the box; HandleMessageBox_OnOK enables it again through the slot.
    if (_dialogLogin) _dialogLogin->Disable();
    ShowMessageBox(8, 12, 0);
}

void KOTRIL_MainMenuController::HandleLogin_OnErrorLoginMissingPassword() {
    if (_dialogLogin) _dialogLogin->Disable();
    ShowMessageBox(8, 11, 0);
}

void KOTRIL_MainMenuController::HandleServer_OnLoginError(std::string error) {
    KOTRIL_GameData::Logon = false;
    DropAttendere();
    Log::Error(error);
    // HandleLogin_OnLogin destroyed the dialog before asking the server, so a new one is made here
    // and disabled before the error box opens.
    ShowDialogLogin();
    if (_dialogLogin) _dialogLogin->Disable();
    ShowMessageBox(Util_Texts::getText(20017), error, 0);
    // Figures younger than half a second are only in bots.
    DestroyFigures(_avatars);
    DestroyFigures(bots);
}

void KOTRIL_MainMenuController::HandleMessageBox_OnOK() {
    // Without a server the login cannot go on, so OK hides the dialog and leads to the play path
    // instead.
    if (!IsConnect()) {
        if (KOTRIL_FormLogin* d = _dialogLogin.Get()) {
            d->Disable();
            d->GetGameObject()->SetActive(false);
        }
        Disable();
        HandlePraticaAndGioca_OnGioca();
        return;
    }
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        box->OnOK.Remove(this, &KOTRIL_MainMenuController::HandleMessageBox_OnOK);
        // Closing the box runs the same handler as OK, so both subscriptions are removed together.
        box->OnCHIUDI.Remove(this, &KOTRIL_MainMenuController::HandleMessageBox_OnOK);
        Object::Destroy(box->GetGameObject());
        _messageBox = {};
    }
    if (KOTRIL_FormLogin* d = _dialogLogin.Get()) {
        // Control goes back to the dialog alone; returning here keeps the hall behind it from
        // being enabled.
        d->Enable();
        return;
    }
    StartRoutine(__enableWithDelay(Ref<KOTRIL_MainMenuController>(this)));
    for (const char* tag : {"Download", "Register", "Login"}) {
        GameObject* g = GameObject::FindWithTag(tag);
        if (g && g->ActiveInHierarchy()) Disable();
    }
}

void KOTRIL_MainMenuController::HandleButtons_OnButtonLogout() {
    // User and password must be gone before CreateMainMenu below reads them. With both still
    // stored and _rememberme at 1 it would call OnStart and log the same player in again; the flag
    // itself is cleared only later.
    PlayerPrefs::DeleteKey("_user");
    KOTRIL_RememberedAccount::ForgetPassword();
    if (_buttonLogout) _buttonLogout->SetActive(false);
    Log::Warning("LOGOUT EFFETTUTATO");
    Disable();
    // Figures made in the last half second are only in bots.
    DestroyFigures(_avatars);
    DestroyFigures(bots);
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        data->Player()->Properties(nullptr);
        data->Player()->Coins(0);
    }
    // Raised before CreateMainMenu, so whatever starts from there takes the new count, while a
    // routine begun at 0 now finds 1 and stops.
    ++_logouts;
    CreateMainMenu();
    ShowMessageBox(20026, 20027, 0);
    PlayerPrefs::SetInt("_rememberme", 0);
    PlayerPrefs::Save();
    // Static, so it would otherwise carry over to the next account used in the same run.
    _daily = false;
}

void KOTRIL_MainMenuController::DropAttendere() {
    if (_attendere) Object::Destroy(_attendere.Get());
    _attendere = {};
}

void KOTRIL_MainMenuController::ShowAttendere() {
    // One overlay serves all callers and nothing is counted: after two calls here, a single
    // DropAttendere removes it.
    if (_attendere) return;
    if (GameObject* g = Instantiate(_attendereTemplate, GetGameObject())) {
        g->SetActive(true);
        _attendere = Ref<GameObject>(g);
    }
}
