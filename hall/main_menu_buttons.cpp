/*
 * Turns button presses into events: a click runs a CallButton method, which raises the matching
 * event for its listeners. Start gathers the bar's child buttons and the external ones into one
 * list, Enable only sets a flag, and Update copies that flag to the colliders of the listed
 * buttons each frame. External buttons must therefore be added before Start runs.
 */
#include "hall/main_menu_buttons.h"

#include "foundation/debug_console.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/touch_item.h"

void KOTRIL_MainMenuButtons::Enable(bool value) {
    // A request to enable is refused while an object tagged MessageBox is found, so the caller has
    // to ask again once the box is gone; disabling takes effect either way.
    _enable = value && !GameObject::FindWithTag("MessageBox");
}

bool KOTRIL_MainMenuButtons::IsAButton(const GameObject* object) const {
    if (!object) return false;
    // Looks at the external buttons only: a direct child of the bar that is not listed there gives
    // false.
    for (const Ref<TouchItem>& b : _externalButtons)
        if (b && b->GetGameObject() == object) return true;
    return false;
}

void KOTRIL_MainMenuButtons::Start() {
    _buttons.clear();
    for (GameObject* child : GetGameObject()->Children())
        if (auto* b = child->GetComponent<TouchItem>()) _buttons.emplace_back(b);
    for (const Ref<TouchItem>& b : _externalButtons)
        if (b) _buttons.push_back(b);
}

void KOTRIL_MainMenuButtons::Update() {
    for (const Ref<TouchItem>& b : _buttons) {
        // An inactive button is skipped, so its collider keeps its old state until the first
        // update after it is shown.
        if (!b || !b->GetGameObject()->ActiveInHierarchy()) continue;
        if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(_enable);
    }
}

void KOTRIL_MainMenuButtons::CallButtonDeck() {
    DebugConsole::Log("CallButtonDeck");
    OnButtonDeck.Raise();
    // Comes after the raise, so the bar ends up off even if a listener turned it on.
    Enable(false);
}

void KOTRIL_MainMenuButtons::CallButtonNewCard() {
    DebugConsole::Log("CallButtonNewCard");
    OnButtonNewCard.Raise();
}

void KOTRIL_MainMenuButtons::CallButtonVS() {
    DebugConsole::Log("CallButtonVS");
    OnButtonVS.Raise();
}

void KOTRIL_MainMenuButtons::CallButtonBattle() {
    OnButtonBattle.Raise();
}

void KOTRIL_MainMenuButtons::CallButtonShop() {
    DebugConsole::Log("CallButtonShop");
    OnButtonShop.Raise();
}

void KOTRIL_MainMenuButtons::CallButtonProfile() {
    DebugConsole::Log("CallButtonProfile");
    OnButtonProfile.Raise();
}

void KOTRIL_MainMenuButtons::CallButtonTraining() {
    DebugConsole::Log("CallButtonTraining");
    OnButtonTraining.Raise();
    // Written on every press, after the listeners have run, and saved at once so that it outlasts
    // the session.
    PlayerPrefs::SetInt("_dungeonNuovoAlert", 1);
    PlayerPrefs::Save();
}

void KOTRIL_MainMenuButtons::CallButtonCreateGame() {
    DebugConsole::Log("CallButtonCreateGame");
    OnButtonCreateGame.Raise();
    Enable(false);
}

void KOTRIL_MainMenuButtons::CallButtonAcceptChallenge() {
    DebugConsole::Log("CallButtonAcceptChallenge");
    OnButtonAcceptChallenge.Raise();
    Enable(false);
}

void KOTRIL_MainMenuButtons::CallButtonLogout() {
    OnButtonLogout.Raise();
    Enable(false);
}

void KOTRIL_MainMenuButtons::CallButtonReload() {
    OnButtonReload.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonMore() {
    OnButtonMore.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonNotice() {
    OnButtonNotice.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonLeaderboard() {
    OnButtonLeaderboard.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonFavorite() {
    OnButtonFavorites.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonFacebookLogin() {
    OnButtonFacebookLogin.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonFacebookLogout() {
    OnButtonFacebookLogout.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonBlackCounter() {
    OnButtonBlackCounter.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonBack() {
    OnButtonBack.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonBackHall() {
    OnButtonBackHall.Raise();
}
void KOTRIL_MainMenuButtons::CallButtonForwardHall() {
    OnButtonForwardHall.Raise();
}
