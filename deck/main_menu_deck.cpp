/*
 * Turns button presses on the deck screen into a request for a match or into a closing transition,
 * and turns the server's answers into message boxes, tutorials or the start of the match. The play
 * button checks the chosen cards and sends the request; the answer arrives later through the
 * events joined in OnEnable, so control passes from one handler to the next. Overlays are held in
 * _messageBox, _messagePartitaCreata and _tutorial, and Blocked reads part of that state to hold
 * back the play and back buttons. Activate starts the visual transition, while the OnTo methods
 * start routines that wait one second and then load the next scene.
 */
#include "deck/main_menu_deck.h"

#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/debug_console.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/pieces/message_partita_creata.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/touch_item.h"
#include "server/model/offline_deck.h"
#include "server/request.h"
#include "server/safe_save_cards.h"
#include "server/server_callback.h"
#include "server/server_control.h"
#include "server/server_ping_www.h"

namespace {
constexpr const char* kCaption = "QV VADE VUVOVU";

bool DungeonOrArena() {
    return KOTRIL_GameData::DUNGEONMODE || KOTRIL_GameData::ARENAMODE;
}

// Without a current mission the answer is false for any type, so callers need no null check of
// their own.
bool MissionIs(DungeonMissionType type) {
    const auto* mission = KOTRIL_DungeonMissions::CurrentMission();
    return mission && mission->_type == type;
}

// The Italian edition has its own copies of most target scenes, told apart by a suffix:
// "FakeBazar" becomes "FakeBazar.IT".
std::string Edition(const std::string& scene) {
    return KOTRIL_ITALIAN::IsItalian() ? scene + ".IT" : scene;
}

void SetFromMainMenuDeck(bool value) {
    if (auto* game = KOTRIL_GameData::Instance()) game->FromMainMenuDeck(value);
}
}  // namespace

// Each Add here has its matching Remove in OnDisable. A handler added to one list alone would
// either miss its event or stay registered after the screen is disabled.
void KOTRIL_MainMenuDeck::OnEnable() {
    KOTRIL_ServerCallback::OnCreateMatchInviteSent.Add(
        this, &KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchInviteSent);
    KOTRIL_ServerCallback::OnCreateMatchError.Add(this,
                                                  &KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchError);
    KOTRIL_ServerCallback::OnCreateMatchStartGame.Add(
        this, &KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchStartGame);
    KOTRIL_ServerCallback::OnSavedDeckError.Add(this, &KOTRIL_MainMenuDeck::HandleServer_OnSavedDeckError);
    KOTRIL_ServerPingWWW::OnPingError.Add(this, &KOTRIL_MainMenuDeck::HandleServer_OnPingError);
    KOTRIL_ServerPingWWW::OnPingDone.Add(this, &KOTRIL_MainMenuDeck::HandleServer_OnPingDone);
}

void KOTRIL_MainMenuDeck::OnDisable() {
    KOTRIL_ServerCallback::OnCreateMatchInviteSent.Remove(
        this, &KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchInviteSent);
    KOTRIL_ServerCallback::OnCreateMatchError.Remove(this,
                                                     &KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchError);
    KOTRIL_ServerCallback::OnCreateMatchStartGame.Remove(
        this, &KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchStartGame);
    KOTRIL_ServerCallback::OnSavedDeckError.Remove(this, &KOTRIL_MainMenuDeck::HandleServer_OnSavedDeckError);
    KOTRIL_ServerPingWWW::OnPingError.Remove(this, &KOTRIL_MainMenuDeck::HandleServer_OnPingError);
    KOTRIL_ServerPingWWW::OnPingDone.Remove(this, &KOTRIL_MainMenuDeck::HandleServer_OnPingDone);
}

// The tag search finds any tutorial object in the scene, also one this component did not make,
// whereas the box test covers only its own box. The "match created" message does not count as
// blocking.
bool KOTRIL_MainMenuDeck::Blocked() const {
    return GameObject::FindWithTag("Tutorial") != nullptr || _messageBox;
}

// Switches off input through the buttons and the controller together. Nothing is counted, so
// several calls in a row are undone by a single Enable.
void KOTRIL_MainMenuDeck::Disable() {
    for (const auto& button : _buttons)
        if (button) button->SetEnabled(false);
    if (_controller) _controller->Enabled(false);
}

void KOTRIL_MainMenuDeck::Enable() {
    for (const auto& button : _buttons)
        if (button) button->SetEnabled(true);
    if (_controller) _controller->Enabled(true);
}

// ---- Play button and match creation

void KOTRIL_MainMenuDeck::OnPressToGameButton() {
    if (Blocked()) return;
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    // Without game data the string is empty, no id is parsed and the count stays 0. The method
    // then returns at the five-animal check, which is why the later uses of game need no null
    // check.
    const std::string cards = game ? game->MatchCardsId() : "";
    int animals = 0;
    std::vector<int> ids;
    for (const auto& piece : KOTRIL_OfflineDeck::Split(cards, '@')) {
        // The slots write only ids; anything else is no card.
        auto id = KOTRIL_Request::ParseInt(piece);
        if (!id) continue;
        ids.push_back(*id);
        // Special cards go into the list of ids but do not count as animals. Five animals and two
        // specials pass the check below, four animals and three specials do not.
        if (!game->Player()->Deck().IsSpecial(*id)) ++animals;
    }
    if (animals <= 4) {
        MessageBox5Cards(Util_Texts::getText(20800));
        return;
    }
    // Input goes off before the request is sent, so that a second press cannot ask for a second
    // match while the answer is pending. A failed CreateMatch or the OK of a box can switch it on
    // again.
    Disable();
    // Tested before OFFLINE, so a dungeon or arena match uses "-2" even when the offline flag is
    // set as well. HandleServer_OnCreateMatchStartGame repeats this order when it stores the id.
    if (DungeonOrArena()) {
        CreateMatch("-2");
        RaiseCounter("dungeonAvversariSfidati");
        return;
    }
    if (KOTRIL_GameData::OFFLINE) {
        CreateMatch("-1");
        return;
    }
    // Both flags gather over the whole selection, so the two cards may stand anywhere in it. A
    // type number of 42 sets black, 41 does not; renna depends on the card's name alone. Ids the
    // deck does not know are skipped.
    bool black = false, renna = false;
    for (int id : ids) {
        auto card = game->Player()->Deck().GetCardByID(id);
        if (!card) continue;
        black = black || static_cast<int>(card->_type) > 41;
        renna = renna || card->_name == "1045";
    }
    if (PlayerPrefs::GetInt("__tutorialTestRennaAndBlacksCard", 0) == 0 && black && renna) {
        // The mark is stored before the tutorial opens, so leaving the screen halfway does not
        // bring the tutorial back. The match is not created here: the tutorial's finish handler
        // takes up the request where this branch leaves it.
        PlayerPrefs::SetInt("__tutorialTestRennaAndBlacksCard", 1);
        PlayerPrefs::Save();
        Disable();
        ShowTutorial({3143},
                     &KOTRIL_MainMenuDeck::HandleTutorial_OnTutorialFinished_TutorialRennaAndBlackCards);
        return;
    }
    CreateMatch(std::to_string(game->MatchId()));
}

// Sends the request and returns at once; the outcome comes back through the OnCreateMatch events.
// The ids travel as text, and the cards as the same '@' separated string that the play button
// checked.
void KOTRIL_MainMenuDeck::CreateMatch(const std::string& matchID) {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance();
    if (!game || !server) {
        DebugConsole::LogError("KOTRIL_MainMenuDeck: no server access to create the match");
        // The play button has already switched input off, and with no request sent no answer would
        // come to switch it on again.
        Enable();
        return;
    }
    server->Game_CreateMatch(matchID, std::to_string(game->IdPlayerLocal()),
                             std::to_string(game->IdPlayerRemote()), game->MatchCardsId());
}

// Finishes what the play button put off: the overlay goes first, then the match is requested with
// the id read afresh from the game data. Input stays off from the button press until the server
// answers.
void KOTRIL_MainMenuDeck::HandleTutorial_OnTutorialFinished_TutorialRennaAndBlackCards() {
    CloseTutorial(&KOTRIL_MainMenuDeck::HandleTutorial_OnTutorialFinished_TutorialRennaAndBlackCards);
    if (auto* game = KOTRIL_GameData::Instance()) CreateMatch(std::to_string(game->MatchId()));
}

// The invitation is out, so the player gets a message instead of a match. Its OK handler leads,
// with or without a tutorial, back out of the deck screen.
void KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchInviteSent(std::string /*matchID*/) {
    GameObject* message = Instantiate(_templatesPartitaCreata);
    if (message) {
        message->SetActive(true);
        _messagePartitaCreata = message;
        if (auto* form = message->GetComponent<KOTRIL_MessagePartitaCreata>())
            form->OnOK.Add(this, &KOTRIL_MainMenuDeck::HandleMessagePartitaCreata_OnOK);
    }
    // The scroll area is switched off separately from the buttons and the controller that Disable
    // handles, so that the list stays still beneath the message.
    if (_deckController && _deckController->_scrollableArea)
        _deckController->_scrollableArea->SetEnabled(false);
    Disable();
}

void KOTRIL_MainMenuDeck::HandleMessagePartitaCreata_OnOK() {
    // The handler is taken off before the object is destroyed, and the reference is emptied so
    // that CurrentMessagePartitaCreata no longer returns it.
    if (_messagePartitaCreata) {
        if (auto* form = _messagePartitaCreata->GetComponent<KOTRIL_MessagePartitaCreata>())
            form->OnOK.Remove(this, &KOTRIL_MainMenuDeck::HandleMessagePartitaCreata_OnOK);
        Object::Destroy(_messagePartitaCreata.Get());
        _messagePartitaCreata.Reset();
    }
    // The stored number counts how often the tutorial was shown. It goes from 0 to 1 and from 1 to
    // 2 with the tutorial; from 2 on the screen goes straight to the exit.
    const int shown = PlayerPrefs::GetInt("_creapartita", 0);
    if (shown >= 2) {
        StartRoutine(__waitToExit(Ref<KOTRIL_MainMenuDeck>(this)));
        return;
    }
    PlayerPrefs::SetInt("_creapartita", shown + 1);
    PlayerPrefs::Save();
    ShowTutorial({3200, 3201}, &KOTRIL_MainMenuDeck::HandleTutorial_OnTutorialFinished_Tutorial);
}

// The overlay has to be gone before the exit routine ends, because OnPressBackButton asks Blocked
// again and does nothing while an object tagged "Tutorial" exists.
void KOTRIL_MainMenuDeck::HandleTutorial_OnTutorialFinished_Tutorial() {
    CloseTutorial(&KOTRIL_MainMenuDeck::HandleTutorial_OnTutorialFinished_Tutorial);
    StartRoutine(__waitToExit(Ref<KOTRIL_MainMenuDeck>(this)));
}

// The routine is static and holds a Ref instead of using this, since the component may be
// destroyed during the wait. The reference is therefore tested after the wait, not before it.
Routine KOTRIL_MainMenuDeck::__waitToExit(Ref<KOTRIL_MainMenuDeck> self) {
    co_await WaitForSeconds(1);
    if (self) self->OnPressBackButton();
}

// Chooses the transition and stores the match id the game will run with. In dungeon, arena and
// offline play the id is fixed at -2 or -1 and the server's text is not read; otherwise the text
// must hold a number.
void KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchStartGame(std::string matchID) {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    Ref<GameObject> transition = _loadingClosingToGame;
    if (DungeonOrArena() || KOTRIL_GameData::OFFLINE) {
        if (_deckController) _deckController->RemoveSpecialCardsUsed();
        if (game) game->MatchId(DungeonOrArena() ? -2 : -1);
        if (DungeonOrArena() && MissionIs(DungeonMissionType::kCerbero))
            transition = _loadingClosingToGameCerbero;
    } else {
        // Text that is not a number becomes -1 and so ends in the same branch as the failure
        // value.
        _matchIdCreated = KOTRIL_Request::ParseInt(matchID).value_or(-1);
        // "-1" only follows a transport failure, whose box is up: no match starts and no card is spent.
        if (_matchIdCreated == -1) {
            Disable();
            return;
        }
        // Special cards are used up only after the id has proved valid, so a failed creation costs
        // the player none.
        if (_deckController) _deckController->RemoveSpecialCardsUsed();
        if (game) game->MatchId(_matchIdCreated);
    }
    Activate(transition);
    Disable();
}

// The box shows the server's text as it came. What its OK does depends on _errorJumpToMainMenu.
void KOTRIL_MainMenuDeck::HandleServer_OnCreateMatchError(std::string error) {
    MessageBox(error);
}

// A failed deck save is only logged: no box opens and input stays as it was.
void KOTRIL_MainMenuDeck::HandleServer_OnSavedDeckError(std::string error) {
    DebugConsole::LogError(error);
}

// A ping that got through shows that the server can be reached, which is the moment to call
// Restore for the saved cards.
void KOTRIL_MainMenuDeck::HandleServer_OnPingDone() {
    KOTRIL_SafeSaveCards::Restore();
}

void KOTRIL_MainMenuDeck::HandleServer_OnPingError() {}

// ---- Boxes and overlays

void KOTRIL_MainMenuDeck::ShowBox(const std::string& text, void (KOTRIL_MainMenuDeck::*onOK)()) {
    // One box at a time: a newer error replaces the one shown.
    if (_messageBox) {
        // Which of the two handlers the old box carries is not recorded, so both are removed
        // before it is destroyed.
        if (auto* old = _messageBox->GetComponent<KOTRIL_FormMessageBox>()) {
            old->OnOK.Remove(this, &KOTRIL_MainMenuDeck::HandleMessageBox_OnOK);
            old->OnOK.Remove(this, &KOTRIL_MainMenuDeck::HandleMessageBox_OnOK_5Cards);
        }
        Object::Destroy(_messageBox.Get());
        _messageBox.Reset();
    }
    GameObject* box = Instantiate(_templatesMessageBox);
    if (box) {
        _messageBox = box;
        box->SetActive(true);
        if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
            // The five-card and error boxes answer OK alone.
            form->HideNO();
            // The handler given here must be the one later passed to CloseBox, or the removal
            // there would not match the registration.
            form->OnOK.Add(this, onOK);
            form->setCaption(kCaption);
            form->setText(text);
        }
    }
    // Input stays off while the box is up; the OK handlers switch it on again or leave the screen.
    Disable();
}

// A second OK finds the reference empty and returns, so the box is destroyed once.
void KOTRIL_MainMenuDeck::CloseBox(void (KOTRIL_MainMenuDeck::*onOK)()) {
    if (!_messageBox) return;
    if (auto* form = _messageBox->GetComponent<KOTRIL_FormMessageBox>()) form->OnOK.Remove(this, onOK);
    Object::Destroy(_messageBox.Get());
    _messageBox.Reset();
}

void KOTRIL_MainMenuDeck::MessageBox(const std::string& error) {
    ShowBox(error, &KOTRIL_MainMenuDeck::HandleMessageBox_OnOK);
}

void KOTRIL_MainMenuDeck::MessageBox5Cards(const std::string& error) {
    ShowBox(error, &KOTRIL_MainMenuDeck::HandleMessageBox_OnOK_5Cards);
}

// Too few cards is something the player can correct on this screen, so OK gives the input back
// whatever _errorJumpToMainMenu says.
void KOTRIL_MainMenuDeck::HandleMessageBox_OnOK_5Cards() {
    CloseBox(&KOTRIL_MainMenuDeck::HandleMessageBox_OnOK_5Cards);
    Enable();
}

void KOTRIL_MainMenuDeck::HandleMessageBox_OnOK() {
    CloseBox(&KOTRIL_MainMenuDeck::HandleMessageBox_OnOK);
    // When the jump is set, input stays off because the screen is already closing.
    if (_errorJumpToMainMenu)
        Activate(_loadingClosing);
    else
        Enable();
}

// The finish handler passed in must be the one its own CloseTutorial call removes. Without an
// overlay the result is null and no handler is registered.
GameObject* KOTRIL_MainMenuDeck::ShowTutorial(const std::vector<int>& pages,
                                              void (KOTRIL_MainMenuDeck::*onFinished)()) {
    GameObject* overlay = Instantiate(_templatesTutorialRight);
    if (!overlay) return nullptr;
    // This tag is what Blocked searches for, so it is the tag and not the _tutorial reference that
    // holds back the play and back buttons.
    overlay->SetTag("Tutorial");
    _tutorial = overlay;
    overlay->SetActive(true);
    if (auto* tutorial = overlay->GetComponent<KOTRIL_Tutorial>()) {
        tutorial->AddTexts(pages);
        tutorial->OnTutorialFinished.Add(this, onFinished);
    }
    return overlay;
}

void KOTRIL_MainMenuDeck::CloseTutorial(void (KOTRIL_MainMenuDeck::*onFinished)()) {
    if (!_tutorial) return;
    if (auto* tutorial = _tutorial->GetComponent<KOTRIL_Tutorial>())
        tutorial->OnTutorialFinished.Remove(this, onFinished);
    Object::Destroy(_tutorial.Get());
    _tutorial.Reset();
}

// ---- Back and shop buttons

void KOTRIL_MainMenuDeck::OnPressBackButton() {
    if (Blocked()) return;
    // The main menu is the default target, and the two modes below replace it. Dungeon mode is
    // tested first and wins if both flags are set.
    Ref<GameObject> transition = _loadingClosing;
    if (KOTRIL_GameData::DUNGEONMODE) {
        // The missions kMaster and kCerbero return to the dungeon menu, as does a deck opened for
        // management; other dungeon missions return to the dungeon itself.
        const bool board = MissionIs(DungeonMissionType::kMaster) ||
                           MissionIs(DungeonMissionType::kCerbero) ||
                           (_controller && _controller->_deckManagement);
        transition = board ? _loadingClosingToDungeonMenu : _loadingClosingToDungeon;
    } else if (KOTRIL_GameData::ARENAMODE) {
        transition = _loadingClosingToDungeonArena;
    }
    Activate(transition);
    Disable();
}

void KOTRIL_MainMenuDeck::OnBazarButton() {
    // The page name is noted before leaving and tells the two uses of the deck screen apart.
    if (auto* game = KOTRIL_GameData::Instance())
        game->prevPage =
            _controller && _controller->_deckManagement ? "MainMenuDeckManagement" : "MainMenuDeck";
    Activate(_loadingClosingToBazar);
    Disable();
}

// A transition that was not assigned is logged instead of dereferenced; the screen then stays
// where it is.
void KOTRIL_MainMenuDeck::Activate(const Ref<GameObject>& transition) {
    if (transition)
        transition->SetActive(true);
    else
        DebugConsole::LogError("KOTRIL_MainMenuDeck: closing transition missing");
}

// A key that was never stored counts as 0, so the first call writes 1. Saving at once keeps the
// count through a scene change or an abrupt end.
void KOTRIL_MainMenuDeck::RaiseCounter(const char* key) {
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
    PlayerPrefs::Save();
}

// ---- Scene changes

void KOTRIL_MainMenuDeck::OnToMainMenu() {
    StartRoutine(__toMainMenu(Ref<KOTRIL_MainMenuDeck>(this)));
}
void KOTRIL_MainMenuDeck::OnToBazar() {
    StartRoutine(__toBazar(Ref<KOTRIL_MainMenuDeck>(this)));
}
void KOTRIL_MainMenuDeck::OnToDungeon() {
    StartRoutine(__toDungeon(Ref<KOTRIL_MainMenuDeck>(this)));
}
void KOTRIL_MainMenuDeck::OnToDungeonMenu() {
    StartRoutine(__toDungeonMenu(Ref<KOTRIL_MainMenuDeck>(this)));
}
void KOTRIL_MainMenuDeck::OnToDungeonArena() {
    StartRoutine(__toDungeonArena(Ref<KOTRIL_MainMenuDeck>(this)));
}
// The battle counter goes up once per start, before the routine begins its wait; the Cerbero
// variant below raises the same key.
void KOTRIL_MainMenuDeck::OnToGame() {
    RaiseCounter("__tutorialDungeonMissionAvailableCountBattle");
    StartRoutine(__toGame(Ref<KOTRIL_MainMenuDeck>(this)));
}
void KOTRIL_MainMenuDeck::OnToGameCerbero() {
    RaiseCounter("__tutorialDungeonMissionAvailableCountBattle");
    StartRoutine(__toGameCerbero(Ref<KOTRIL_MainMenuDeck>(this)));
}

// The flag is set before the wait, so it is in place when the new scene loads. No member is
// touched after the wait, so self needs no test there.
Routine KOTRIL_MainMenuDeck::__toMainMenu(Ref<KOTRIL_MainMenuDeck> /*self*/) {
    SetFromMainMenuDeck(true);
    co_await WaitForSeconds(1);
    SceneManager::LoadScene(Edition("FakeMainMenu"));
}

Routine KOTRIL_MainMenuDeck::__toBazar(Ref<KOTRIL_MainMenuDeck> /*self*/) {
    co_await WaitForSeconds(1);
    SceneManager::LoadScene(Edition("FakeBazar"));
}

// Unlike the way to the main menu, this one clears the flag. Self is used only before the wait.
Routine KOTRIL_MainMenuDeck::__toDungeon(Ref<KOTRIL_MainMenuDeck> self) {
    if (self) self->Disable();
    SetFromMainMenuDeck(false);
    co_await WaitForSeconds(1);
    SceneManager::LoadScene(Edition("FakeDungeonGame"));
}

Routine KOTRIL_MainMenuDeck::__toDungeonMenu(Ref<KOTRIL_MainMenuDeck> self) {
    if (self) self->Disable();
    SetFromMainMenuDeck(false);
    co_await WaitForSeconds(1);
    SceneManager::LoadScene(Edition("FakeDungeonMenu"));
}

// The flag keeps the value it had, in contrast to the other two dungeon routes.
Routine KOTRIL_MainMenuDeck::__toDungeonArena(Ref<KOTRIL_MainMenuDeck> self) {
    if (self) self->Disable();
    co_await WaitForSeconds(1);
    SceneManager::LoadScene(Edition("FakeDungeonArena"));
}

Routine KOTRIL_MainMenuDeck::__toGame(Ref<KOTRIL_MainMenuDeck> /*self*/) {
    // Offline play leaves the flag as it was. The scene name goes without Edition, so both
    // editions load the same game scene.
    if (!KOTRIL_GameData::OFFLINE) SetFromMainMenuDeck(true);
    co_await WaitForSeconds(1);
    SceneManager::LoadScene("FakeGame");
}

Routine KOTRIL_MainMenuDeck::__toGameCerbero(Ref<KOTRIL_MainMenuDeck> /*self*/) {
    co_await WaitForSeconds(1);
    SceneManager::LoadScene("FakeGameCerbero");
}
