/*
 * Governs when the shop can be touched and left. Disable and Enable switch the buttons' colliders
 * and the list controller together, and the back button, the error box and the pack opening go
 * through them. The way out starts by activating _loadingClosing, while __toMainMenu loads the
 * transition scene itself. Server events are listened to only while the object is enabled.
 */
#include "shop/bazar.h"

#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/touch_item.h"
#include "server/safe_save_cards.h"
#include "server/server_callback.h"
#include "server/server_ping_www.h"
#include "shop/bazar_controller.h"

// A previous page of MainMenu gives FakeMainMenu, and so does an empty one.
std::string KOTRIL_Bazar::ExitScene(const std::string& prevPage) {
    // A shop opened without a page to go back to leaves as one opened from the hall.
    return "Fake" + (prevPage.empty() ? std::string("MainMenu") : prevPage);
}

void KOTRIL_Bazar::OnEnable() {
    KOTRIL_ServerCallback::OnSavedDeckError.Add(this, &KOTRIL_Bazar::HandleServer_OnSavedDeckError);
    KOTRIL_ServerPingWWW::OnPingDone.Add(this, &KOTRIL_Bazar::HandleServer_OnPingDone);
    KOTRIL_ServerPingWWW::OnPingError.Add(this, &KOTRIL_Bazar::HandleServer_OnPingError);
}

// Mirrors OnEnable: a handler added there needs its removal here, or it stays registered after the
// object is switched off.
void KOTRIL_Bazar::OnDisable() {
    KOTRIL_ServerCallback::OnSavedDeckError.Remove(this, &KOTRIL_Bazar::HandleServer_OnSavedDeckError);
    KOTRIL_ServerPingWWW::OnPingDone.Remove(this, &KOTRIL_Bazar::HandleServer_OnPingDone);
    KOTRIL_ServerPingWWW::OnPingError.Remove(this, &KOTRIL_Bazar::HandleServer_OnPingError);
}

void KOTRIL_Bazar::OnPressBackButton() {
    if (GameObject::FindWithTag("Tutorial") || _messageBox) return;
    // A purchase under way ends in this screen: leaving would cut it between the payment and the goods.
    if (_deckController && _deckController->Purchasing()) return;
    if (_loadingClosing) _loadingClosing->SetActive(true);
    Disable();
}

void KOTRIL_Bazar::OnToMainMenu() {
    StartRoutine(__toMainMenu());
}

Routine KOTRIL_Bazar::__toMainMenu() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    // Copied before the wait, so a change of prevPage during that second does not alter where the
    // shop leads.
    const std::string page = game ? game->prevPage : std::string();
    if (game && (page == "MainMenu" || page.empty())) game->FromMainMenuDeck(true);
    co_await WaitForSeconds(1);
    SceneManager::LoadScene(ExitScene(page));
}

// Only the colliders are switched, so the buttons are not hidden. Calls are not counted: one
// Enable undoes any number of Disable calls.
void KOTRIL_Bazar::Disable() {
    for (auto& button : _buttons)
        if (button)
            if (auto* collider = button->GetComponent<BoxCollider>()) collider->SetEnabled(false);
    if (_deckController) _deckController->Enabled(false);
}

void KOTRIL_Bazar::HandleCardEarnedStart() {
    Disable();
    GameObject* store = _coinStoreButton.Get();
    // Read before the button is hidden; read afterwards it would be false, and the button would
    // not come back.
    _coinStoreButtonShown = store && store->ActiveSelf();
    if (store) store->SetActive(false);
}

void KOTRIL_Bazar::HandleCardEarnedFinished() {
    Enable();
    // Offline the counter keeps it hidden: it comes back only as it was.
    if (_coinStoreButtonShown)
        if (GameObject* store = _coinStoreButton.Get()) store->SetActive(true);
    _coinStoreButtonShown = false;
}

void KOTRIL_Bazar::Enable() {
    for (auto& button : _buttons)
        if (button)
            if (auto* collider = button->GetComponent<BoxCollider>()) collider->SetEnabled(true);
    if (_deckController) _deckController->Enabled(true);
}

void KOTRIL_Bazar::MessageBox(const std::string& error) {
    GameObject* box = Instantiate(_templatesMessageBox);
    if (!box) return;
    // While this refers to a box, OnPressBackButton does nothing; HandleMessageBox_OnOK clears it.
    _messageBox = box;
    box->SetActive(true);
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        // An error told: OK alone, which leads out of the shop.
        form->HideNO();
        form->OnOK.Add(this, &KOTRIL_Bazar::HandleMessageBox_OnOK);
        form->setCaption("QV VADE VUVOVU");
        form->setText(error);
    }
    Disable();
}

void KOTRIL_Bazar::HandleMessageBox_OnOK() {
    if (GameObject* box = _messageBox.Get()) {
        if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>())
            form->OnOK.Remove(this, &KOTRIL_Bazar::HandleMessageBox_OnOK);
        Object::Destroy(box);
    }
    _messageBox.Reset();
    if (_errorJumpToMainMenu) {
        if (_loadingClosing) _loadingClosing->SetActive(true);
    } else {
        Enable();
    }
}

void KOTRIL_Bazar::HandleTutorial_OnTutorialFinished_Tutorial() {
    // OnPressBackButton refuses while an object tagged Tutorial is found, so the tutorial has to
    // be gone before __waitToExit calls it.
    if (GameObject* tutorial = _tutorial.Get()) Object::Destroy(tutorial);
    _tutorial.Reset();
    StartRoutine(__waitToExit());
}

Routine KOTRIL_Bazar::__waitToExit() {
    co_await WaitForSeconds(1);
    // Goes through the same checks as a press: an open box or a purchase at that moment keeps the
    // shop open.
    OnPressBackButton();
}

void KOTRIL_Bazar::HandleServer_OnSavedDeckError(std::string error) {
    DebugConsole::LogError(error);
}

void KOTRIL_Bazar::HandleServer_OnPingDone() {
    KOTRIL_SafeSaveCards::Restore();
}
