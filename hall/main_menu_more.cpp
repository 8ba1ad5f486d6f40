/*
 * Runs the settings panel, where opening a sub-page or the quit question turns off the main page's
 * touch areas and closing it turns them on again. Music and sound presses raise a static event and
 * then set the audio manager. The toggles listen to those events, so they follow the state without
 * the panel holding references to them. Each toggle also remembers whether it is shown, which
 * Buttons::Enable reads when a page returns.
 */
#include "hall/main_menu_more.h"

#include "core/form_message_box.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/services/web_page.h"
#include "platform/toolkit/box_collider.h"

void KOTRIL_MainMenuMore::Buttons::Enable(bool on) const {
    for (const Ref<BoxCollider>& b : _buttons) {
        if (!b) continue;
        const auto* toggle = b->GetComponent<KOTRIL_MainMenuMoreToggle>();
        // Colliders without a toggle follow `on` alone. With music on, the toggle that would
        // switch it on is hidden, so its collider stays off even for Enable(true).
        b->SetEnabled(on && (!toggle || toggle->Shown()));
    }
}

// Sends the current audio state through the same handlers as a press. The mixer keeps its state,
// but the events bring the toggles in line: with music on, OnMusicON shows the OFF button and
// hides the ON button.
void KOTRIL_MainMenuMore::Start() {
    if (Util_AudioManager::IsEnableMusic())
        OnMusicON();
    else
        OnMusicOFF();
    if (Util_AudioManager::IsEnableSfx())
        OnSfxON();
    else
        OnSfxOFF();
}

void KOTRIL_MainMenuMore::OnExit() {
    OnMainMenuMoreExit.Raise();
}

void KOTRIL_MainMenuMore::OnCredits() {
    OnMainMenuMoreCredits.Raise();
}

void KOTRIL_MainMenuMore::OnMusicOFF() {
    OnMainMenuMoreMusicOFF.Raise();
    Util_AudioManager::DisableMusic();
}

void KOTRIL_MainMenuMore::OnMusicON() {
    OnMainMenuMoreMusicON.Raise();
    Util_AudioManager::EnableMusic();
}

void KOTRIL_MainMenuMore::OnSfxOFF() {
    OnMainMenuMoreSoundOFF.Raise();
    Util_AudioManager::DisableSfx();
}

void KOTRIL_MainMenuMore::OnSfxON() {
    OnMainMenuMoreSoundON.Raise();
    Util_AudioManager::EnableSfx();
}

void KOTRIL_MainMenuMore::OnExitToWindows() {
    // Turned off first so that the page beneath cannot be pressed while the question is open.
    _mainButtons.Enable(false);
    GameObject* g = Instantiate(_messageBoxQuestion, GetGameObject());
    KOTRIL_FormMessageBox* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        Log::Error("settings: no quit question template");
        // No question means no answer to restore the page, so it is done here.
        _mainButtons.Enable(true);
        return;
    }
    _messageBox = Ref<KOTRIL_FormMessageBox>(box);
    box->Priority(100);
    box->setCaption("");
    box->setText(Util_Texts::getText(20041));
    // Both handlers are attached before the box is activated.
    box->OnOK.Add(this, &KOTRIL_MainMenuMore::HandleQuestion_OnOK);
    box->OnNO.Add(this, &KOTRIL_MainMenuMore::HandleQuestion_OnNO);
    g->SetActive(true);
}

void KOTRIL_MainMenuMore::HandleQuestion_OnOK() {
    if (KOTRIL_FormMessageBox* box = _messageBox.Get())
        box->OnOK.Remove(this, &KOTRIL_MainMenuMore::HandleQuestion_OnOK);
    // The OK handler is already removed, so a second press cannot ask to quit again.
    KOTRIL_MainMenuController::QuitApp();
}

void KOTRIL_MainMenuMore::HandleQuestion_OnNO() {
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        box->OnOK.Remove(this, &KOTRIL_MainMenuMore::HandleQuestion_OnOK);
        box->OnNO.Remove(this, &KOTRIL_MainMenuMore::HandleQuestion_OnNO);
        Object::Destroy(box->GetGameObject());
    }
    // Cleared even if the box has already gone, and the main page comes back in either case.
    _messageBox = {};
    _mainButtons.Enable(true);
}

void KOTRIL_MainMenuMore::OnFAQ() {
    if (_skinFAQ) _skinFAQ->SetActive(true);
    _mainButtons.Enable(false);
    // Only one page's touch areas are on at a time; OnFaqExit reverses these steps.
    _faqButtons.Enable(true);
}

void KOTRIL_MainMenuMore::OnFaqExit() {
    if (_skinFAQ) _skinFAQ->SetActive(false);
    _mainButtons.Enable(true);
    _faqButtons.Enable(false);
}

void KOTRIL_MainMenuMore::OnFaqAssistenza() {
    WebPage::Open(KOTRIL_Urls::kFAQ);
}

void KOTRIL_MainMenuMore::OnFaqSitoUfficiale() {
    WebPage::Open(KOTRIL_Urls::kSitoUfficiale);
}

void KOTRIL_MainMenuMore::OnAltro() {
    if (_skinAltro) _skinAltro->SetActive(true);
    _mainButtons.Enable(false);
    _altroButtons.Enable(true);
    // This page has two button groups, and OnAltroExit has to turn off both.
    _altroNoFacebookButtons.Enable(true);
}

void KOTRIL_MainMenuMore::OnAltroExit() {
    if (_skinAltro) _skinAltro->SetActive(false);
    _mainButtons.Enable(true);
    _altroButtons.Enable(false);
    _altroNoFacebookButtons.Enable(false);
}

void KOTRIL_MainMenuMore::OnMoreGames() {
    WebPage::Open(KOTRIL_Urls::kMoreGames);
}

void KOTRIL_MainMenuMore::OnDeveloper() {
    WebPage::Open(KOTRIL_Urls::kVelmora);
}

void KOTRIL_MainMenuMore::OnGruppoFacebook() {
    WebPage::Open(KOTRIL_Urls::kFacebookGroup);
}

void KOTRIL_MainMenuMore::OnSito() {
    // Unlike the other link buttons this opens no page itself; the listeners of the static event
    // decide what happens.
    OnMainMenuSito.Raise();
}

void KOTRIL_MainMenuMoreToggle::OnEnable() {
    // The subclasses pass in static events, which outlive the toggle, so OnDisable must remove
    // both handlers again.
    _shows.Add(this, &KOTRIL_MainMenuMoreToggle::Enable);
    _hides.Add(this, &KOTRIL_MainMenuMoreToggle::Disable);
}

void KOTRIL_MainMenuMoreToggle::OnDisable() {
    _shows.Remove(this, &KOTRIL_MainMenuMoreToggle::Enable);
    _hides.Remove(this, &KOTRIL_MainMenuMoreToggle::Disable);
}

void KOTRIL_MainMenuMoreToggle::Enable() {
    Show(true);
}

void KOTRIL_MainMenuMoreToggle::Disable() {
    Show(false);
}

void KOTRIL_MainMenuMoreToggle::Show(bool on) {
    // Recorded for Buttons::Enable, which would otherwise make a hidden switch pressable.
    _shown = on;
    // Only the children and the collider are switched. The toggle's own object stays active, so it
    // goes on listening and can show itself again.
    for (GameObject* child : GetGameObject()->Children()) child->SetActive(on);
    if (auto* collider = GetComponent<BoxCollider>()) collider->SetEnabled(on);
}
