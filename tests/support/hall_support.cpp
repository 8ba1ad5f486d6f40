/*
 * Lets tests drive the hall screen frame by frame and read its state as plain text or small
 * values. Dump, OpenBox, AllBoxes and HandlersOf look at live objects and change nothing, while
 * ReadOverlay, CloseDaily, TapUntil and PassOverlays feed presses to the input and step the driver
 * until a condition holds or a limit runs out. BeginRoad and EndRoad bracket a test, since the
 * stored preferences, game data, class events and input they reset are shared by the whole
 * process. RememberPlayer writes into those same preferences, so it belongs after BeginRoad, which
 * empties them.
 */
#include "support/hall_support.h"

#include <functional>
#include <utility>

#include "accounts/avatar.h"
#include "accounts/form_login.h"
#include "accounts/form_register.h"
#include "accounts/model/remembered_account.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/texture_2d.h"
#include "hall/filter_button_challenge_avatar.h"
#include "hall/filter_button_classifica_avatar.h"
#include "hall/filter_button_match.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "hall/pieces/scroll.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_input.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/check_new_challenge.h"
#include "server/server_callback.h"
#include "server/server_download_cards.h"
#include "server/server_ping_www.h"
#include "server/server_update_cards.h"
#include "shop/pieces/purchaser.h"

namespace HallSupport {

namespace {

// Gives the enumerator's own spelling, which Dump puts after "state=". A value outside the named
// states falls out of the switch and reads "?".
const char* StateName(KOTRIL_MainMenuController::State s) {
    using S = KOTRIL_MainMenuController::State;
    switch (s) {
        case S::kUnkow:
            return "kUnkow";
        case S::kWaitLoading:
            return "kWaitLoading";
        case S::kWaitLogin:
            return "kWaitLogin";
        case S::kWaitDownloadCards:
            return "kWaitDownloadCards";
        case S::kWaitDeck:
            return "kWaitDeck";
        case S::kWaitAction:
            return "kWaitAction";
    }
    return "?";
}

using Counter = std::function<std::size_t(const void*)>;

// Wraps an event of whatever signature as one counter type, so that unlike events fit in a single
// table. The lambda keeps a reference, not a copy: the event has to outlive the table, which holds
// for the static class events passed here.
template <class E>
Counter Of(E& event) {
    return [&event](const void* owner) { return event.CountOwnedBy(owner); };
}

// Built once, on the first call, and kept for the rest of the run. The order of the rows is the
// order of names in HandlersOf's text, so moving or renaming a row changes what tests compare
// against.
const std::vector<std::pair<const char*, Counter>>& Table() {
    using B = KOTRIL_MainMenuButtons;
    using H = KOTRIL_ServerCallback;
    static const std::vector<std::pair<const char*, Counter>> table = {
        {"FormLogin.OnLogin", Of(KOTRIL_FormLogin::OnLogin)},
        {"FormLogin.OnExit", Of(KOTRIL_FormLogin::OnExit)},
        {"FormLogin.OnRegister", Of(KOTRIL_FormLogin::OnRegister)},
        {"FormLogin.OnErrorLoginMissingPassword", Of(KOTRIL_FormLogin::OnErrorLoginMissingPassword)},
        {"FormLogin.OnErrorLoginMissingUser", Of(KOTRIL_FormLogin::OnErrorLoginMissingUser)},
        {"FormLogin.OnRecoverPassword", Of(KOTRIL_FormLogin::OnRecoverPassword)},
        {"FormRegister.OnExit", Of(KOTRIL_FormRegister::OnExit)},
        {"FormRegister.OnRegister", Of(KOTRIL_FormRegister::OnRegister)},
        {"ServerCallback.OnRegisterError", Of(H::OnRegisterError)},
        {"ServerCallback.OnRegisterDone", Of(H::OnRegisterDone)},
        {"ServerCallback.OnError", Of(H::OnError)},
        {"ServerCallback.OnLogon", Of(H::OnLogon)},
        {"ServerCallback.OnLoginError", Of(H::OnLoginError)},
        {"ServerCallback.OnAlertError", Of(H::OnAlertError)},
        {"ServerCallback.OnCreatedNewDeck", Of(H::OnCreatedNewDeck)},
        {"ServerCallback.OnLoadedDeck", Of(H::OnLoadedDeck)},
        {"ServerCallback.OnAvatarUpdated", Of(H::OnAvatarUpdated)},
        {"ServerPingWWW.OnPingDone", Of(KOTRIL_ServerPingWWW::OnPingDone)},
        {"ServerPingWWW.OnPingError", Of(KOTRIL_ServerPingWWW::OnPingError)},
        {"ServerDownloadCards.OnImagesError", Of(KOTRIL_ServerDownloadCards::OnImagesError)},
        {"ServerDownloadCards.OnImagesDownloaded", Of(KOTRIL_ServerDownloadCards::OnImagesDownloaded)},
        {"ServerUpdateCards.OnImagesUpdated", Of(KOTRIL_ServerUpdateCards::OnImagesUpdated)},
        {"ServerUpdateCards.OnImagesUpdateError", Of(KOTRIL_ServerUpdateCards::OnImagesUpdateError)},
        {"MainMenuButtons.OnButtonDeck", Of(B::OnButtonDeck)},
        {"MainMenuButtons.OnButtonCreateGame", Of(B::OnButtonCreateGame)},
        {"MainMenuButtons.OnButtonAcceptChallenge", Of(B::OnButtonAcceptChallenge)},
        {"MainMenuButtons.OnButtonVS", Of(B::OnButtonVS)},
        {"MainMenuButtons.OnButtonShop", Of(B::OnButtonShop)},
        {"MainMenuButtons.OnButtonProfile", Of(B::OnButtonProfile)},
        {"MainMenuButtons.OnButtonTraining", Of(B::OnButtonTraining)},
        {"MainMenuButtons.OnButtonReload", Of(B::OnButtonReload)},
        {"MainMenuButtons.OnButtonNewCard", Of(B::OnButtonNewCard)},
        {"MainMenuButtons.OnButtonBattle", Of(B::OnButtonBattle)},
        {"MainMenuButtons.OnButtonLogout", Of(B::OnButtonLogout)},
        {"MainMenuButtons.OnButtonLeaderboard", Of(B::OnButtonLeaderboard)},
        {"MainMenuButtons.OnButtonMore", Of(B::OnButtonMore)},
        {"MainMenuButtons.OnButtonNotice", Of(B::OnButtonNotice)},
        {"MainMenuButtons.OnButtonFavorites", Of(B::OnButtonFavorites)},
        {"MainMenuButtons.OnButtonBlackCounter", Of(B::OnButtonBlackCounter)},
        {"MainMenuButtons.OnButtonBack", Of(B::OnButtonBack)},
        {"MainMenuButtons.OnButtonBackHall", Of(B::OnButtonBackHall)},
        {"MainMenuButtons.OnButtonForwardHall", Of(B::OnButtonForwardHall)},
        {"FilterButtonMatchClosed.OnPressButton", Of(KOTRIL_FilterButtonMatchClosed::OnPressButton)},
        {"FilterButtonMatchCombat.OnPressButton", Of(KOTRIL_FilterButtonMatchCombat::OnPressButton)},
        {"FilterButtonMatchPending.OnPressButton", Of(KOTRIL_FilterButtonMatchPending::OnPressButton)},
        {"FilterButtonMatchAccept.OnPressButton", Of(KOTRIL_FilterButtonMatchAccept::OnPressButton)},
        {"FilterButtonChallengeAvatar.OnPressButton", Of(KOTRIL_FilterButtonChallengeAvatar::OnPressButton)},
        {"FilterButtonClassificaAvatar.OnPressButton",
         Of(KOTRIL_FilterButtonClassificaAvatar::OnPressButton)},
        {"Avatar.OnAvatarPressed", Of(KOTRIL_Avatar::OnAvatarPressed)},
        {"Avatar.OnAvatarBaloonShowed", Of(KOTRIL_Avatar::OnAvatarBaloonShowed)},
        {"CheckNewChallenge.OnPlayerHaveChallenge", Of(KOTRIL_CheckNewChallenge::OnPlayerHaveChallenge)},
        {"CheckNewChallenge.OnPlayerNoChallenge", Of(KOTRIL_CheckNewChallenge::OnPlayerNoChallenge)},
        {"Purchaser.OnClose", Of(KOTRIL_Purchaser::OnClose)},
        {"Purchaser.OnOpen", Of(KOTRIL_Purchaser::OnOpen)},
        {"Texture2D.OnWriteFile", Of(Util_Texture2D::OnWriteFile)},
        {"Texts.OnDownloadedText", Of(Util_Texts::OnDownloadedText)},
        {"Controller.OnButtonBack",
         [](const void* owner) -> std::size_t {
             // This event belongs to the controller instance rather than to the class, so the
             // instance is looked up at each count instead of being bound when the table is built.
             // Without an instance the count is 0.
             Ref<Util_Controller> c = Util_Controller::Instance();
             return c ? c->OnButtonBack.CountOwnedBy(owner) : 0;
         }},
    };
    return table;
}

}  // namespace

// Walks up from the object and puts each parent's name in front: "grand", then "child/grand", then
// "Root/child/grand". The object must not be null, as its name is read first.
std::string PathOf(const GameObject* g) {
    std::string path = g->Name();
    for (const GameObject* p = g->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Builds one line from the hall's private slots, the button bar, the scroll and the login flag. An
// empty list of slots and a missing overlay both read "-", so every field keeps a value.
std::string Dump(const KOTRIL_MainMenuController& hall) {
    std::string open;
    // Puts a comma in front of every name but the first: "alert" alone, then "mainMenu,alert".
    auto slot = [&open](const char* name, bool isOpen) {
        if (isOpen) open += (open.empty() ? "" : ",") + std::string(name);
    };
    slot("attendere", static_cast<bool>(hall._attendere));
    slot("messageBox", static_cast<bool>(hall._messageBox));
    slot("tutorial", static_cast<bool>(hall._tutorial));
    slot("avatarProfile", static_cast<bool>(hall._avatarProfile));
    slot("settings", static_cast<bool>(hall._settings));
    slot("credits", static_cast<bool>(hall._credits));
    slot("registerCard", static_cast<bool>(hall._registerCard));
    // The daily object and the login dialog can be set and yet hidden, so these two count as open
    // only while active in the hierarchy. For the other slots a live reference is enough.
    slot("dailyObject", hall._dailyObject && hall._dailyObject->ActiveInHierarchy());
    slot("dialogLogin", hall._dialogLogin && hall._dialogLogin->GetGameObject()->ActiveInHierarchy());
    slot("mainMenu", static_cast<bool>(hall._mainMenu));
    slot("practiceOrPlay", static_cast<bool>(hall._praticaAndGioca));
    slot("recoverPassword", static_cast<bool>(hall._recoverPassword));
    slot("alert", static_cast<bool>(hall._alert));
    std::string overlay = "-";
    // Goes through all the loading overlays without stopping, so if several are active the last in
    // this list gives the name.
    for (const Ref<GameObject>* o : {&hall._loadingToDeck, &hall._loadingToDeckGame, &hall._loadingToGame,
                                     &hall._loadingToShop, &hall._loadingToDungeon})
        if (*o && (*o)->ActiveInHierarchy()) overlay = (*o)->Name();
    const bool pan = hall._hallScroll && hall._hallScroll->Enabled();
    return "open=" + (open.empty() ? std::string("-") : open) +
           " bar=" + (hall.ButtonsEnabled() ? "on" : "off") + " pan=" + (pan ? "on" : "off") +
           " state=" + StateName(hall._state) + " logon=" + (KOTRIL_GameData::Logon ? "1" : "0") +
           " overlay=" + overlay;
}

namespace {
// A null box gives the default Box, with open false and priority 0. A box lacking its caption,
// text or skin still counts as open and leaves that one field at its default.
Box Read(KOTRIL_FormMessageBox* b) {
    Box box;
    if (!b) return box;
    box.open = true;
    if (b->_caption) box.caption = b->_caption->text;
    if (b->_text) box.text = b->_text->text;
    if (b->_skin) box.priority = b->_skin->sortingOrder;
    return box;
}
}  // namespace

Box OpenBox(const KOTRIL_MainMenuController& hall) {
    return Read(hall._messageBox.Get());
}

std::vector<Box> AllBoxes() {
    std::vector<Box> out;
    for (KOTRIL_FormMessageBox* b : GameObject::FindObjectsOfType<KOTRIL_FormMessageBox>())
        out.push_back(Read(b));
    return out;
}

// Walks the whole tree under every root and adds 1 for each object that has the name and is active
// in the hierarchy; hidden ones do not count.
int CountObjectsNamed(const std::string& name) {
    int n = 0;
    for (GameObject* root : GameObject::Roots())
        root->Visit([&](GameObject* g) {
            n += g->Name() == name && g->ActiveInHierarchy();
            return true;
        });
    return n;
}

std::vector<std::string> ReadOverlay(HeadlessDriver& driver, KOTRIL_MainMenuController& hall, int maxFrames) {
    return ReadOverlay(driver, hall._tutorial, maxFrames);
}

// Collects each page once its hand shows and taps to turn it. The reference is held by value, so
// the loop follows this one tutorial even if the hall's slot is given another. maxFrames counts
// turns of the loop, and a turn with a tap steps the driver twice.
std::vector<std::string> ReadOverlay(HeadlessDriver& driver, Ref<KOTRIL_Tutorial> tutorial, int maxFrames) {
    std::vector<std::string> pages;
    for (int i = 0; i < maxFrames && tutorial; ++i) {
        // Looked up afresh in each turn. If the text object is missing the page reads as an empty
        // string.
        GameObject* textObject = tutorial->GetGameObject()->Find("skin/Content/Text");
        const std::string shown = textObject ? textObject->GetComponent<TextMesh>()->text : "";
        // A page is turned once it is typed out and the hand points on.
        if (tutorial->HandShown() && (pages.empty() || pages.back() != shown)) {
            pages.push_back(shown);
            // The press gets a frame of its own before the release; the step at the end of the
            // turn then runs with the release in place.
            driver.Press({20, 700});
            driver.Step();
            driver.Release({20, 700});
        }
        driver.Step();
    }
    driver.Step();
    return pages;
}

// Events with a count of 0 are left out, so an owner that has dropped all its handlers gives an
// empty string. Two held events read like "FormLogin.OnLogin=1 ServerCallback.OnError=1".
std::string HandlersOf(const void* owner) {
    std::string out;
    for (const auto& [name, count] : Table()) {
        const std::size_t n = count(owner);
        if (n) out += (out.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(n);
    }
    return out;
}

int TableSize() {
    return static_cast<int>(Table().size());
}

void ResetHallStatics() {
    KOTRIL_MainMenuController::ResetStaticsForTests();
}

// Also false when the tap went through but the dialog is still active afterwards. With no daily
// dialog in the slot the close control is never found, so the wait fails.
bool CloseDaily(HeadlessDriver& driver, KOTRIL_MainMenuController& hall, float maxSeconds) {
    Ref<GameObject> dialog = hall._dailyObject;
    // Finds the control anew on each call, because the dialog may vanish or hide it between
    // frames; a pointer kept from before a step could dangle.
    auto close = [dialog]() -> GameObject* {
        GameObject* c = dialog ? dialog->Find("Close") : nullptr;
        return c && c->ActiveInHierarchy() ? c : nullptr;
    };
    if (!driver.RunUntil([&] { return close() != nullptr; }, maxSeconds)) return false;
    HeadlessInput::PressOn(close());
    driver.Step();
    // The step after the press may already have removed or hidden the control, in which case there
    // is nothing to release on.
    if (GameObject* c = close()) HeadlessInput::ReleaseOn(c);
    driver.Step();
    return !dialog || !dialog->ActiveSelf();
}

// The memory store is chosen before DeleteAll, so that the wipe falls on it and not on the
// preferences in use before.
void BeginRoad(unsigned seed) {
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::DeleteAll();
    ClassEvents::ResetAll();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::userDeck.clear();
    ResetHallStatics();
    Input::Reset();
    TouchManager::Reset();
    Util_Controller::ResetForTests();
    Screen::width = 1280;
    Screen::height = 720;
    Random::Seed(seed);
}

// Turns OFFLINE and Logon off explicitly, on top of the resets shared with BeginRoad. Preferences,
// screen size and random seed stay as the road left them.
void EndRoad() {
    ClassEvents::ResetAll();
    ResetHallStatics();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::userDeck.clear();
    KOTRIL_GameData::OFFLINE = false;
    KOTRIL_GameData::Logon = false;
    Input::Reset();
    TouchManager::Reset();
    Util_Controller::ResetForTests();
}

// The condition is checked before every step and once more after the last, so a change made by the
// final frame still counts. If it holds at the start, no frame runs.
bool TapUntil(HeadlessDriver& driver, const std::function<bool()>& cond, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (cond()) return true;
        // Presses fall on frames 29, 59, 89 and so on, each released after one step. A limit under
        // 30 frames therefore only waits and never taps.
        if (frame % 30 == 29) driver.Press({5, 5});
        driver.Step();
        if (frame % 30 == 29) driver.Release({5, 5});
    }
    return cond();
}

// Bounded at 3000 turns, so an overlay that never closes ends in false instead of a hang.
bool PassOverlays(HeadlessDriver& driver, int quietFrames, const std::function<void()>& step) {
    // An empty step function tests false and falls back to the driver; calling it directly would
    // throw.
    const auto next = [&] { step ? step() : driver.Step(); };
    for (int i = 0; i < 3000; ++i) {
        GameObject* overlay = GameObject::FindWithTag("Tutorial");
        // i counts from the start of the call: with quietFrames 10 the loop can first end at i =
        // 11. Until then it keeps stepping with nothing shown, which leaves time for an overlay
        // that opens late.
        if (!overlay && i > quietFrames) break;
        // A tagged object without the tutorial component is waited for but not tapped.
        auto* tutorial = overlay ? overlay->GetComponent<KOTRIL_Tutorial>() : nullptr;
        if (tutorial && tutorial->HandShown()) {
            driver.Press({5, 5});
            next();
            driver.Release({5, 5});
        }
        next();
    }
    return GameObject::FindWithTag("Tutorial") == nullptr;
}

// Counts openings of the tag in the stored text without parsing it. The space in the pattern keeps
// a longer tag such as "<cards>" from matching, and a missing key reads as empty text and gives 0.
int StoredCards() {
    const std::string deck = PlayerPrefs::GetString("user_deck", "");
    int n = 0;
    for (std::size_t at = deck.find("<card "); at != std::string::npos; at = deck.find("<card ", at + 1)) ++n;
    return n;
}

// Only writes preferences, so it has to run before the hall reads them.
void RememberPlayer() {
    PlayerPrefs::SetString("_user", "Mara");
    PlayerPrefs::SetInt("_rememberme", 1);
    KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
    PlayerPrefs::SetInt("_blackCardIntroMessage", 1);
}

}  // namespace HallSupport
