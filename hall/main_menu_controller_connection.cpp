// The hall's answers to the reachability monitor and to the hub's error events, and two box handlers
// no box of the hall uses.
#include "accounts/form_login.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "hall/main_menu_controller.h"
#include "hall/news.h"
#include "platform/engine/game_object.h"
#include "server/safe_save_cards.h"

using C = KOTRIL_MainMenuController;

// The credits, the card-code form and the settings panel: what an error or a lost connection closes, each
// through its own close, which gives the hall its bar back (they switched it off when they opened).
void C::ClosePanels() {
    if (_credits) HandleCredits_OnFinished();  // with the hall's music back
    if (_registerCard) HandleRegisterCard_OnClose();
    if (_settings) HandleMainMenuMore_OnMainMenuExit();
}

// The connection was lost: close what needs the server and start again from the play path.
void C::HandlePing_OnInternetOffLine() {
    // The practice-or-play choice is already the answer to a missing server.
    if (_tutorial || _credits || _praticaAndGioca) return;
    DropRecoverForm();
    DropAttendere();
    ClosePanels();
    // The news window goes with them; its routine leaves the hall to this road.
    if (auto* news = GetGameObject()->GetComponentInChildren<KOTRIL_News>())
        Object::Destroy(news->GetGameObject());
    DestroyChallengeForm();
    DestroyMainMenu();
    DestroyFavoriteForm();
    // Opened over the challenges form: without it they would be left over the first menu.
    DestroyClassificaForm();
    DestroyFormSearchAvatar();
    if (_state == State::kWaitDownloadCards) {
        // Right after a logon the figures and boxes stay.
        if (_dialogLogin) Object::Destroy(_dialogLogin->GetGameObject());
        _dialogLogin = {};
    } else {
        DropMessageBox();
        DestroyFigures(_avatars);
        // Figures younger than half a second are only in bots.
        DestroyFigures(bots);
        CloseAvatarProfile();
        if (_buttonLogout) _buttonLogout->SetActive(false);
        _avatars.clear();
    }
    HandlePraticaAndGioca_OnGioca();
}

void C::HandlePing_OnInternetOnLine() {
    KOTRIL_SafeSaveCards::Restore();
}

void C::HandleServer_OnError(std::string text) {
    KOTRIL_GameData::Logon = false;
    DropAttendere();
    DropRecoverForm();
    ClosePanels();
    DebugConsole::LogError(text);
}

// The hall stays logged on.
void C::HandleServer_OnAlertError(std::string text) {
    ClosePanels();
    DebugConsole::LogError(text);
}

void C::HandleServer_MessagePlayerHaveChallengeOK() {
    if (_messageBox) _messageBox->OnOK.Remove(this, &C::HandleServer_MessagePlayerHaveChallengeOK);
    DropMessageBox();
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<C>(this)));
}

void C::HandleUpdateMessage_OnOK() {
    if (_messageBox) _messageBox->OnOK.Remove(this, &C::HandleUpdateMessage_OnOK);
    DropMessageBox();
    OnLoadingOpened();
}
