// The hall's button bar, its message boxes, the back key with its exit question and the hall's own buttons.
#include "accounts/form_login.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "hall/pieces/scroll.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/services/device.h"
#include "platform/services/web_page.h"

// Switches the hall's button bar on and off, puts up its message boxes and answers the back key
// and the bar's buttons. Disable works at once, while the way back goes through __enableWithDelay
// and takes half a second. _messageBox is one shared slot: ShowMessageBox and the exit question
// fill it, and the handlers behind their buttons find the box there, destroy it and empty the
// slot. An occupied slot also blocks the back key, so a handler that left it filled would keep the
// exit question from opening. Buttons that lead to another scene store what it needs and then show
// a loading overlay.
bool KOTRIL_MainMenuController::ButtonsEnabled() const {
    if (KOTRIL_MainMenuButtons* bar = _buttonsScripts.Get()) return bar->Enable();
    return _buttonsEnabled;
}

// The flag is kept beside the bar's own state so that ButtonsEnabled has an answer while no bar
// script exists.
void KOTRIL_MainMenuController::SetBarEnabled(bool on) {
    _buttonsEnabled = on;
    if (KOTRIL_MainMenuButtons* bar = _buttonsScripts.Get()) bar->Enable(on);
}

void KOTRIL_MainMenuController::Disable() {
    SetBarEnabled(false);
    if (KOTRIL_Scroll* scroll = _hallScroll.Get()) scroll->Enabled(false);
}

void KOTRIL_MainMenuController::Enable() {
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<KOTRIL_MainMenuController>(this)));
}

// Works through the Ref because the hall can be destroyed during the half second.
Routine KOTRIL_MainMenuController::__enableWithDelay(Ref<KOTRIL_MainMenuController> self) {
    co_await WaitForSeconds(0.5f);
    if (!self) co_return;
    self->SetBarEnabled(true);
    if (self->_bottomButtons) self->_bottomButtons->SetActive(true);
}

// A null functionOK means HandleMessageBox_OnOK, and a null or empty boxTemplate means the
// standard box. The bar is switched off first, so a handler passed in has to give it back itself,
// as HandleMessageBox_NewCard does.
void KOTRIL_MainMenuController::ShowMessageBox(const std::string& caption, const std::string& text,
                                               int priority, DelegateButtonOK functionOK,
                                               const Template* boxTemplate, bool exitButton,
                                               bool newChallenge) {
    Disable();
    GameObject* g =
        Instantiate(boxTemplate && *boxTemplate ? *boxTemplate : _messageBoxTemplate, GetGameObject());
    KOTRIL_FormMessageBox* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        Log::Error("hall: no message box template");
        return;
    }
    // A box already in the slot stays on screen; the slot points at the newest.
    _messageBox = Ref<KOTRIL_FormMessageBox>(box);
    DropAttendere();
    box->Priority(priority);
    box->setText(text);
    box->setCaption(caption);
    box->OnOK.Add(this, functionOK ? functionOK : &KOTRIL_MainMenuController::HandleMessageBox_OnOK);
    if (exitButton && box->_buttonChiudi) box->_buttonChiudi->SetActive(true);
    // Closing goes to the default handler even when OK has its own: in the new-card box OK opens
    // the web page, while CHIUDI runs HandleMessageBox_OnOK.
    box->OnCHIUDI.Add(this, &KOTRIL_MainMenuController::HandleMessageBox_OnOK);
    if (newChallenge && box->notifica) box->notifica->SetActive(true);
    g->SetActive(true);
}

void KOTRIL_MainMenuController::ShowMessageBox(int caption, int text, int priority) {
    ShowMessageBox(Util_Texts::getText(caption), Util_Texts::getText(text), priority);
}

void KOTRIL_MainMenuController::IAP_ErrorPurchase(std::string message) {
    ShowMessageBox(Util_Texts::getText(KOTRIL_FormMessageBox::kTextStoreError), message, 0, nullptr,
                   &_messageBoxStoreErrorTemplate);
}

// Closes the box in the slot with every handler the hall may have put on it.
void KOTRIL_MainMenuController::DropMessageBox() {
    // The slot is emptied whether or not the box still lives. All four OK handlers are tried
    // because nothing records which one was added. HandleUpdateMessage_OnOK is not among them and
    // takes itself off before calling here.
    KOTRIL_FormMessageBox* box = _messageBox.Get();
    _messageBox = {};
    if (!box) return;
    using C = KOTRIL_MainMenuController;
    for (BoxHandler h : {&C::HandleMessageBox_OnOK, &C::HandleAdministratorMessage_OnOK,
                         &C::HandleMessageExit_OnOK, &C::HandleMessageBox_NewCard}) {
        box->OnOK.Remove(this, h);
        box->OnCHIUDI.Remove(this, h);
    }
    box->OnNO.Remove(this, &C::HandleMessageExit_OnNO);
    Object::Destroy(box->GetGameObject());
}

// With the bar off the key is ignored here, so it does not act beneath a box or form that disabled
// the bar.
void KOTRIL_MainMenuController::Update() {
    if (!ButtonsEnabled() || !Input::BackKeyDown()) return;
    HandleButton_OnButtonBack();
    HandleController_OnButtonBack(Util_Controller::Instance().Get());
}

// The two lists trade visibility, and HandleButton_OnButtonBack does the reverse. Both set fixed
// states and toggle nothing, so a repeated call changes nothing.
void KOTRIL_MainMenuController::HandleButtons_OnButtonVS() {
    for (const Ref<GameObject>& g : _sideViewHide)
        if (g) g->SetActive(false);
    for (const Ref<GameObject>& g : _sideViewShow)
        if (g) g->SetActive(true);
}

void KOTRIL_MainMenuController::HandleButton_OnButtonBack() {
    for (const Ref<GameObject>& g : _sideViewHide)
        if (g) g->SetActive(true);
    for (const Ref<GameObject>& g : _sideViewShow)
        if (g) g->SetActive(false);
}

void KOTRIL_MainMenuController::HandleController_OnButtonBack(Util_Controller*) {
    // This also keeps a key that arrives twice in one frame to a single question: the first call
    // fills the slot and the second returns here. If Update comes second, it already stops at the
    // bar, which Disable has switched off.
    if (_messageBox) return;
    // Over a figure's profile the key closes the profile, as its Exit does; not while it asks or tells.
    if (_infoCharacter) {
        if (!FigureProfileAsks()) HandleAvatarBaloon_OnPressedExit();
        return;
    }
    // The key also reaches the hall's own check in this frame, which restores the side view while the bar
    // is enabled; whichever runs first, the key does the same.
    if (ButtonsEnabled()) HandleButton_OnButtonBack();
    Disable();
    GameObject* g = Instantiate(_messageExitTemplate, GetGameObject());
    KOTRIL_FormMessageBox* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        Log::Error("hall: no exit question template");
        return;
    }
    _messageBox = Ref<KOTRIL_FormMessageBox>(box);
    box->setCaption("");
    box->setText(Util_Texts::getText(20041));
    box->OnOK.Add(this, &KOTRIL_MainMenuController::HandleMessageExit_OnOK);
    box->OnNO.Add(this, &KOTRIL_MainMenuController::HandleMessageExit_OnNO);
    g->SetActive(true);
}

// Both handlers come off before the box is destroyed, and the slot is emptied even if the box had
// already gone.
void KOTRIL_MainMenuController::HandleMessageExit_OnOK() {
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        box->GetGameObject()->SetActive(false);
        box->OnOK.Remove(this, &KOTRIL_MainMenuController::HandleMessageExit_OnOK);
        box->OnNO.Remove(this, &KOTRIL_MainMenuController::HandleMessageExit_OnNO);
        Object::Destroy(box->GetGameObject());
    }
    _messageBox = {};
    QuitApp();
}

void KOTRIL_MainMenuController::QuitApp() {
    Log::Info("hall: the player quits");
    Device::Quit();
}

void KOTRIL_MainMenuController::HandleMessageExit_OnNO() {
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        box->OnOK.Remove(this, &KOTRIL_MainMenuController::HandleMessageExit_OnOK);
        box->OnNO.Remove(this, &KOTRIL_MainMenuController::HandleMessageExit_OnNO);
        Object::Destroy(box->GetGameObject());
    }
    _messageBox = {};
    StartRoutine(__enableWithDelay(Ref<KOTRIL_MainMenuController>(this)));
    HandleButton_OnButtonBack();
}

// Turning the overlay on is all the hall does here to leave for another scene; if it is missing,
// that is logged and the player stays.
void KOTRIL_MainMenuController::ShowLoading(const Ref<GameObject>& overlay) {
    if (overlay)
        overlay->SetActive(true);
    else
        Log::Error("hall: no loading overlay for this scene");
}

void KOTRIL_MainMenuController::HandleButtons_OnButtonDeck() {
    ShowLoading(_loadingToDeck);
}

// The match data is written before the overlay goes up, so it is in place for whatever follows.
// HandleButtons_OnButtonAcceptChallenge uses the same overlay with another match id.
void KOTRIL_MainMenuController::HandleButtons_OnButtonCreateGame() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        data->MatchId(-1);
        data->IdPlayerRemote(2);
    }
    ShowLoading(_loadingToDeckGame);
}

void KOTRIL_MainMenuController::HandleButtons_OnButtonAcceptChallenge() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) data->MatchId(33);
    ShowLoading(_loadingToDeckGame);
}

void KOTRIL_MainMenuController::KOTRIL_MainMenuButtons_OnButtonShop() {
    Disable();
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) data->prevPage = "MainMenu";
    ShowLoading(_loadingToShop);
}

// A press does nothing while the settings, the credits or the card-code form is open.
void KOTRIL_MainMenuController::HandleButtons_OnButtonTraining() {
    if (_settings || _credits || _registerCard) return;
    Disable();
    ShowLoading(_loadingToDungeon);
}

void KOTRIL_MainMenuController::HandleButtons_OnButtonReload() {
    ShowAttendere();
    // The objects are destroyed one by one because clearing the list only drops the references and
    // would leave the old figures standing beside the new ones.
    for (Ref<GameObject>& a : _avatars)
        if (a) Object::Destroy(a.Get());
    _avatars.clear();
    StartRoutine(CreateAvatars(Ref<KOTRIL_MainMenuController>(this)));
}

void KOTRIL_MainMenuController::HandleButtons_OnButtonNewCard() {
    const std::string text = Util_Texts::getText(20028) + "\n" + Util_Texts::getText(20029) + "\n" +
                             Util_Texts::getText(20030) + "\n" + Util_Texts::getText(20031);
    ShowMessageBox(Util_Texts::getText(20014), text, 5, &KOTRIL_MainMenuController::HandleMessageBox_NewCard,
                   &_messageBoxLargeTemplate, true, false);
}

// Closes the box itself, since a handler passed to ShowMessageBox replaces the default one, and
// starts the bar's return before the web page opens.
void KOTRIL_MainMenuController::HandleMessageBox_NewCard() {
    if (KOTRIL_FormMessageBox* box = _messageBox.Get()) {
        box->OnOK.Remove(this, &KOTRIL_MainMenuController::HandleMessageBox_NewCard);
        Object::Destroy(box->GetGameObject());
    }
    _messageBox = {};
    StartRoutine(__enableWithDelay(Ref<KOTRIL_MainMenuController>(this)));
    WebPage::Open(KOTRIL_Urls::kNewCard);
}

void KOTRIL_MainMenuController::KOTRIL_Purchaser_OnOpen() {
    Disable();
}

// Undoes KOTRIL_Purchaser_OnOpen, with the usual half second before the bar answers again.
void KOTRIL_MainMenuController::KOTRIL_Purchaser_OnClose() {
    _state = State::kWaitAction;
    StartRoutine(__enableWithDelay(Ref<KOTRIL_MainMenuController>(this)));
}

// The login dialog is brought up only to stand disabled behind the box. It may fail to appear, so
// it is tested before use.
void KOTRIL_MainMenuController::HandleOnWriteFile(std::string file) {
    Log::Error("hall: could not write the card picture " + file);
    ShowDialogLogin();
    if (_dialogLogin) _dialogLogin->Disable();
    Disable();
    ShowMessageBox(7, 25, 1);
}
