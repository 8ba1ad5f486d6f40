// The mission board's screen flow: start and load, the opening, the black card, the prize of a finished
// mission, the tutorials, the buttons and the presence ping.
#include <algorithm>

#include "accounts/avatar_profile.h"
#include "cards/black_card_prize.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "core/music_manager.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/camera_blur.h"
#include "foundation/debug_console.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/services/web_page.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "server/hall_request.h"
#include "server/request.h"
#include "server/server_ping_www.h"
#include "shop/pieces/purchaser.h"

using Menu = KOTRIL_DungeonMenu;
using Mission = Menu::Mission;
using Type = DungeonMissionType;

namespace {

constexpr const char* kMissionAvailableKey = "__tutorialDungeonMissionAvailable";
constexpr const char* kIntroKey = "_tutorialDungeonIntro";
constexpr const char* kExperienceKey = "_tutorialspecialcardexp";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string PlayerTag() {
    // Without game data a fixed tag stands in, so files and preference keys still get a prefix.
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game ? std::to_string(game->IdPlayerLocal()) : "32";
}

}  // namespace

// ---- start and load ----

void Menu::Awake() {
    // Subscribed once here, since this code never removes it; in OnEnable it would be added again
    // at every activation.
    OnMissionsReady.Add(this, &Menu::HandleMissionsReady);
}

void Menu::OnEnable() {
    KOTRIL_GameData::DUNGEONMODE = true;
    KOTRIL_Purchaser::OnOpen.Add(this, &Menu::Disable);
    KOTRIL_Purchaser::OnClose.Add(this, &Menu::Enable);
}

void Menu::OnDisable() {
    // The purchaser's events are static and outlive this board, so each Add in OnEnable needs its
    // Remove here, or they would go on calling a board that is switched off or gone.
    KOTRIL_Purchaser::OnOpen.Remove(this, &Menu::Disable);
    KOTRIL_Purchaser::OnClose.Remove(this, &Menu::Enable);
}

void Menu::Start() {
    // Maze records left under the hall's tag by older runs.
    Util_File::UseTag("");
    for (const std::string& name : Util_File::DumpFiles())
        if (Contains(name, ".bin.dat")) Util_File::RemoveFile(name, true);
    // From here on files are looked up under the player's own tag. This has to come before Load,
    // which reads the missions and lists the maze files under the tag in force.
    Util_File::UseTag(PlayerTag());
    for (const char* key :
         {"I_resti_di_Atenolx.bin.dat", "Il_covo_di_Stolex.bin.dat", "Le_vestigia_di_Soutera.bin.dat"})
        PlayerPrefs::DeleteKey(key);
    Util_File::RemoveFile("TestDungeon.dat", true);
    Util_File::RemoveFile(".dat", true);
    PlayerPrefs::SetInt(kMissionAvailableKey, 1);
    PlayerPrefs::Save();
    Log::Info(" ---- dungeon records of " + Util_File::TAG() + " ---- ");
    for (const std::string& name : Util_File::DumpFiles()) Log::Info(name);
    Log::Info(" ---- ");
    Load();
    // A maze begun from here is entered afresh, not from the room last left in an earlier maze.
    KOTRIL_DungeonMain::_lastRoomX = KOTRIL_DungeonMain::_lastRoomY = -1;
    // The presence ping runs only in online play, once every 7 seconds.
    if (!KOTRIL_GameData::OFFLINE)
        StartRoutine(KOTRIL_HallRequest::PresencePing(Ref<Component>(this), kPingSeconds));
}

// Rebuilds the board from its file in a fixed order: drop orphaned mazes, make the nodes, store
// any prize due, retire finished missions, then note which mission the prize belongs to. The board
// stays disabled meanwhile; the opening that follows gives it back.
void Menu::Load() {
    Disable();
    std::vector<Mission> stored = LoadMissions();
    // Maze records that no readable mission names: a mission left off the board still keeps its maze.
    const std::string tag = Util_File::TAG();
    for (const std::string& name : Util_File::DumpFiles()) {
        if (!Contains(name, ".bin.dat")) continue;
        // Listed file names carry the tag in front while MazeFileName does not, so it is added
        // before comparing.
        const bool named = std::any_of(stored.begin(), stored.end(),
                                       [&](const Mission& m) { return name == tag + m.MazeFileName(); });
        if (!named) Util_File::RemoveFile(name, true);
    }
    for (Mission& mission : stored) {
        const bool cerbero = mission._index == -2;
        // Index -2 stands for the guardian's own locator; any other index must exist in the list.
        // With 8 locators, 0 to 7 pass, while 8 and -1 are left out.
        if (!cerbero && (mission._index < 0 || mission._index >= static_cast<int>(_locators.size()))) {
            Log::Error("*** dungeon: mission " + mission._name + " stands on no locator, left out");
            continue;
        }
        KOTRIL_DungeonMapNodeMission* node = CreateRandomMission(&mission, false, false, false, false);
        GameObject* locator = cerbero ? _locatorCerbero.Get() : _locators[std::size_t(mission._index)].Get();
        if (!node || !locator) {
            // A node made for a missing locator is destroyed, or it would stay in the scene
            // without a mission.
            if (node) Object::Destroy(node->GetGameObject());
            Log::Error("*** dungeon: no node for mission " + mission._name);
            continue;
        }
        GameObject* object = node->GetGameObject();
        object->SetParent(locator, false);
        object->transform.SetPosition({0, 0, 0});
        // The local position is set last and decides: the node sits exactly on its locator,
        // wherever that stands.
        object->transform.SetLocalPosition({0, 0, 0});
        object->transform.SetLocalScale({1, 1, 1});
        object->SetActive(true);
        node->Text(mission._name);
        // Every mission restored from the file shows as used and is marked so, whatever its record
        // said.
        node->Used(true);
        mission._used = true;
        mission._data = Ref<GameObject>(object);
        _currentMissions.push_back(std::move(mission));
    }

    KOTRIL_DungeonGameData* data = KOTRIL_DungeonGameData::GetInstance();
    const Mission* current = CurrentMission();
    // A maze counts as finished when the game data says so, or when the current mission is of the
    // find-objects kind and its count has come down to 0.
    const bool finished =
        (data && data->IsDungeonFinished()) ||
        (current && current->_mode == DungeonMissionMode::kFindObjects && current->_findObjectsCount == 0);
    if (finished && data) {
        // The prize is stored first, naming the mission it retires; the retirement below follows it.
        const auto it = std::find_if(_currentMissions.begin(), _currentMissions.end(),
                                     [data](const Mission& m) { return m._id == data->CurrentDungeonID(); });
        if (it != _currentMissions.end()) {
            StorePrizeDue(PrizeOf(*it));
            // Cleared only after the prize is stored, and only if the mission was found on the
            // board, so the finish is not used up without a prize record.
            data->IsDungeonFinished(false);
        }
    }
    if (KOTRIL_GameData::DUNGEONMASTERDEFEAT) {
        // Cleared at once, so the same victory is not handled again at the next load. A prize
        // already due is kept rather than overwritten, and without a current mission an empty one
        // is stored.
        KOTRIL_GameData::DUNGEONMASTERDEFEAT = false;
        // The match has stored the prize of the master or guardian it beat; the flag alone pays one too.
        if (!LoadPrizeDue()) StorePrizeDue(current ? PrizeOf(*current) : PrizeDue{});
    }
    // Has to follow both blocks above, because it reads the stored prize to learn which mission
    // was won.
    RetireMissions();
    if (current) {
        _lastMissionDifficulty = current->_type;
        _lastMissionMode = current->_mode;
    }
    if (const std::optional<PrizeDue> due = LoadPrizeDue()) {
        // Also after a kill: the prize then follows the mission that won it, not the one played last.
        _winSpecialCard = true;
        // The type kCount means the prize names no mission type, so the values of the mission
        // played last stay. Otherwise the prize wins: after an easy maze, a prize of type kCerbero
        // still leads to the guardian's flag.
        if (due->type != Type::kCount) {
            _lastMissionDifficulty = due->type;
            _lastMissionMode = due->mode;
        }
    }
    // Forgotten last, since the prize and the difficulty above are both taken from the current
    // mission.
    SetCurrentMission(nullptr);
}

void Menu::RetireMissions() {
    const std::optional<PrizeDue> due = LoadPrizeDue();
    // A guardian stands only until it has been beaten once.
    const bool guardianBeaten =
        PlayerPrefs::GetInt(KOTRIL_DungeonMissions::PidKey("__dungeonCerberoDefeat"), 0) != 0;
    bool retired = false;
    for (auto it = _currentMissions.begin(); it != _currentMissions.end();) {
        // A negative mission id in the prize names no mission, so nothing is retired on its
        // account.
        const bool won = due && due->mission >= 0 && it->_id == due->mission;
        if (!won && !(guardianBeaten && it->_type == Type::kCerbero)) {
            ++it;
            continue;
        }
        Util_File::RemoveFile(it->MazeFileName(), true);
        if (it->_data) {
            // Detached before it is destroyed, so the locator stops holding the node in this very
            // step, whenever the destruction itself takes effect.
            it->_data->SetParent(nullptr, false);
            Object::Destroy(it->_data.Get());
        }
        // The copy has to be taken before the erase, which ends the life of the element; erase
        // then returns the next one, so the loop does not step forward itself.
        if (won) _missionDone = *it;
        it = _currentMissions.erase(it);
        retired = true;
    }
    // The file is written only when a mission was taken off.
    if (retired) Save(_currentMissions);
}

void Menu::HandlePrizeGiven(SpecialCardInsideTreasure) {
    // Until this runs the prize stays on record, so a board loaded again before then offers it
    // again.
    ClearPrizeDue();
}

// ---- opening, black card and prize ----

void Menu::OnLoadingOpened() {
    if (Util_CameraBlur* blur = Util_CameraBlur::getInstance()) {
        // The handler is added before the fade starts, so a fade that ends at once is not missed.
        // Without a blur the same handler is called directly and the opening goes on.
        blur->OnCameraBlurFadeOutDone.Add(this, &Menu::HandleBlur_OnFadeOutDone);
        blur->FadeOut(kBlurSeconds);
    } else {
        HandleBlur_OnFadeOutDone();
    }
    KOTRIL_MusicManager::Dungeon();
    if (_intro) _intro->SetActive(true);
    if (_templatesBlackCardsCounter) _templatesBlackCardsCounter->GetGameObject()->SetActive(true);
}

void Menu::HandleBlur_OnFadeOutDone() {
    // The handler takes itself off again; otherwise a later fade of the same blur would run the
    // whole opening a second time.
    if (Util_CameraBlur* blur = Util_CameraBlur::getInstance())
        blur->OnCameraBlurFadeOutDone.Remove(this, &Menu::HandleBlur_OnFadeOutDone);
    // Online play without a connection shows a notice first. Its end goes straight to
    // StartAfterCameraBlur, so the black card is not offered on this path.
    if (!KOTRIL_GameData::OFFLINE && !KOTRIL_ServerPingWWW::IsConnect()) {
        ShowTutorial(_templatesTutorialLeft, {34}, &Menu::HandleTutorial_Offline);
        return;
    }
    KOTRIL_CardBlackProgressBar* bar = _templatesBlackCardsCounter.Get();
    // The black card is presented only when the counter exists, has finished and is full; in all
    // other cases the opening goes on at once.
    if (!bar || !bar->IsDone() || !bar->IsFull()) {
        StartAfterCameraBlur();
        return;
    }
    Disable();
    StartRoutine(__presentBlackCard(Ref<Menu>(this)));
}

Routine Menu::__presentBlackCard(Ref<Menu> self) {
    while (self && self->_messageBox) co_await EndOfFrame();
    // The board may have gone while the routine waited, so the reference is tested again before it
    // is used.
    if (!self) co_return;
    // The prize component is added on first use and kept for later presentations.
    if (!self->_blackCardPrize)
        self->_blackCardPrize =
            Ref<KOTRIL_BlackCardPrize>(self->GetGameObject()->AddComponent<KOTRIL_BlackCardPrize>());
    // The callback holds a reference and not a bare pointer, because it may run after the board
    // has gone; it then does nothing.
    KOTRIL_BlackCardPrize::EndCallback onEnd = [self] {
        Menu* board = self.Get();
        if (!board) return;
        // Both outcomes end in StartAfterCameraBlur: directly, or after the two tutorial texts
        // when FirstWon reports true.
        if (!KOTRIL_BlackCardPrize::FirstWon()) {
            board->StartAfterCameraBlur();
            return;
        }
        board->ShowTutorial(board->_templatesTutorialLeft, {3141, 3142}, &Menu::HandleTutorial_BlackCard);
    };
    co_await KOTRIL_BlackCardPrize::Present(self->_blackCardPrize, self->_templatesBlackCardsCounter,
                                            self->_blackCardsWin, onEnd);
}

Menu::PrizeFlag Menu::PrizeFlagFor(DungeonMissionType type, DungeonMissionMode mode) {
    switch (type) {
        case Type::kEasy:
        case Type::kEasyFilterCard:
            return PrizeFlag::kDungeonEasy;
        case Type::kNormal:
        case Type::kNormalFilterCard:
            return PrizeFlag::kDungeonNormal;
        case Type::kHard:
        case Type::kHardFilterCard:
            return PrizeFlag::kDungeonHard;
        case Type::kCerbero:
            return PrizeFlag::kCerbero;
        default:
            // Types without a case of their own are told apart by mode: kArena with mode kMaster
            // gives the master's prize, with another mode the easy one.
            return mode == DungeonMissionMode::kMaster ? PrizeFlag::kMaster : PrizeFlag::kDungeonEasy;
    }
}

// The opening's paths meet here, after the blur, the offline notice or the black card. It either
// shows the prize pop-up or builds the map, and after a prize the map is built once the pop-up has
// finished.
void Menu::StartAfterCameraBlur() {
    Disable();
    if (!_winSpecialCard) {
        CreateMap();
        return;
    }
    // Taken back before the pop-up is made, so a second pass goes on to the map instead of
    // offering the prize twice.
    _winSpecialCard = false;
    GameObject* popup =
        _templatesWinSpecialCardGame ? Instantiate(_templatesWinSpecialCardGame, GetGameObject()) : nullptr;
    auto* prize = popup ? popup->GetComponent<KOTRIL_DungeonWinSpecialCardGame>() : nullptr;
    Save(_currentMissions);
    if (!prize) {
        if (popup) Object::Destroy(popup);
        Log::Error("*** dungeon: no prize pop-up on the board, the prize is not paid");
        // The record is dropped along with the prize; if it stayed, the next load would ask for
        // the same pop-up again.
        ClearPrizeDue();
        CreateMap();
        return;
    }
    _objectSpecialCard = Ref<GameObject>(popup);
    switch (PrizeFlagFor(_lastMissionDifficulty, _lastMissionMode)) {
        case PrizeFlag::kDungeonEasy:
            prize->_isDungeonEasy = true;
            break;
        case PrizeFlag::kDungeonNormal:
            prize->_isDungeonNormal = true;
            break;
        case PrizeFlag::kDungeonHard:
            prize->_isDungeonHard = true;
            break;
        case PrizeFlag::kCerbero:
            prize->_isCerbero = true;
            break;
        case PrizeFlag::kMaster:
            prize->_isMaster = true;
            break;
    }
    prize->_count = 1;
    // The two events have separate jobs: the first clears the stored prize, the second carries the
    // flow on. Both are connected before the pop-up is activated, so nothing it raises on
    // activation is lost.
    prize->OnPrizeGiven.Add(this, &Menu::HandlePrizeGiven);
    prize->_finishedEvent.Add(this, &Menu::OnSpecialCardWon);
    popup->SetActive(true);
}

void Menu::OnSpecialCardWon(SpecialCardInsideTreasure kind) {
    _objectSpecialCard = {};
    // The experience texts are shown once, for the first prize that is neither kSpecial nor
    // kAnimal. Those two kinds go straight to the map and leave the flag unset, so a later prize
    // can still bring the texts up.
    if (PlayerPrefs::GetInt(kExperienceKey, 0) != 0 || kind == SpecialCardInsideTreasure::kSpecial ||
        kind == SpecialCardInsideTreasure::kAnimal) {
        CreateMap();
        return;
    }
    // Stored before the texts appear, so they do not come back if the game is closed while they
    // are showing.
    PlayerPrefs::SetInt(kExperienceKey, 1);
    PlayerPrefs::Save();
    ShowTutorial(_templatesTutorialLeft, {3118, 3119}, &Menu::HandleTutorial_Experience);
}

void Menu::HandleSpecialCardWon() {
    StartRoutine(__handleSpecialCardWon(Ref<Menu>(this), KOTRIL_ITALIAN::IsItalian() ? 0.0f : 1.0f));
}

void Menu::ContinueHandleSpecialCardWon() {
    StartRoutine(__handleSpecialCardWon(Ref<Menu>(this), 0));
}

Routine Menu::__handleSpecialCardWon(Ref<Menu> self, float delay) {
    // With a delay of 0 the wait is skipped altogether.
    if (delay > 0) co_await WaitForSeconds(delay);
    if (!self) co_return;
    self->Enable();
    self->_objectSpecialCard = {};
    self->CreateMap();
}

// ---- tutorials ----

KOTRIL_Tutorial* Menu::ShowTutorial(const Template& overlay, const std::vector<int>& texts,
                                    void (Menu::*onFinished)()) {
    GameObject* parent = _tutorialParent ? _tutorialParent.Get() : GetGameObject();
    GameObject* object = overlay ? Instantiate(overlay, parent) : nullptr;
    auto* tutorial = object ? object->GetComponent<KOTRIL_Tutorial>() : nullptr;
    if (!tutorial) {
        // Without an overlay its end never comes: go on as after it.
        if (object) Object::Destroy(object);
        Log::Error("*** dungeon: no tutorial overlay");
        (this->*onFinished)();
        return nullptr;
    }
    _tutorial = Ref<GameObject>(object);
    object->SetActive(true);
    tutorial->AddTexts(texts);
    tutorial->OnTutorialFinished.Add(this, onFinished);
    object->transform.SetLocalPosition({0, 0, 0});
    object->transform.SetPosition({0, 0, 0});
    Disable();
    return tutorial;
}

void Menu::HandleTutorial_Close() {
    if (GameObject* object = _tutorial.Get()) Object::Destroy(object);
    // Emptied by hand, because Busy and the guardian's introduction test this reference, possibly
    // in the same step as the destruction.
    _tutorial = {};
}

void Menu::HandleTutorial_Offline() {
    HandleTutorial_Close();
    StartAfterCameraBlur();
}

void Menu::HandleTutorial_BlackCard() {
    HandleTutorial_Close();
    StartAfterCameraBlur();
}

void Menu::HandleTutorial_Experience() {
    HandleTutorial_Close();
    CreateMap();
}

void Menu::HandleMissionsReady() {
    // On the first visit the guardian waits: the intro comes first, and its end handler asks for
    // the guardian again.
    if (PlayerPrefs::GetInt(kIntroKey, 0) > 0) {
        ShowCerberoIntroduction();
        return;
    }
    PlayerPrefs::SetInt(kIntroKey, 1);
    PlayerPrefs::Save();
    ShowTutorial(_templatesTutorialLeft, {3124, 3125, 3126, 3127, 3128}, &Menu::HandleTutorial_Intro);
}

void Menu::HandleTutorial_Intro() {
    HandleTutorial_Close();
    // Enabled before the guardian's introduction is tried, since that may open another overlay,
    // whose Disable must be the last word.
    Enable();
    ShowCerberoIntroduction();
}

// The guardian's first appearance is introduced once; after another overlay, when that one has closed.
void Menu::ShowCerberoIntroduction() {
    // While an overlay is open the request stays pending; otherwise it is used up here, even if
    // this player has already seen the message.
    if (!_checkCerbero || _tutorial) return;
    _checkCerbero = false;
    // This key carries the player's tag, so each player sees the message once, whereas the board
    // intro's key has no tag.
    const std::string key = PlayerTag() + "__dungeonCerberoMessage";
    if (PlayerPrefs::GetInt(key, 0) != 0) return;
    PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::Save();
    ShowTutorial(_templatesTutorialCerbero ? _templatesTutorialCerbero : _templatesTutorialLeft,
                 {20600, 20601, 20602}, &Menu::HandleTutorial_Cerbero);
}

void Menu::HandleTutorial_Cerbero() {
    HandleTutorial_Close();
    Enable();
}

// ---- buttons, boxes and leaving ----

void Menu::SetButtons(bool on) {
    for (const Ref<GameObject>& button :
         {_buttonExit, _buttonProfile, _buttonNewCard, _buttonDeck, _buttonInfo}) {
        if (!button) continue;
        // The collider takes the presses and the graphic is what shows, so a button that is off
        // neither reacts nor displays its graphic. Missing parts are skipped.
        if (auto* collider = button->GetComponent<BoxCollider>()) collider->SetEnabled(on);
        if (GameObject* graphic = button->Find("ButtonGraphic")) graphic->SetActive(on);
    }
}

void Menu::ShowMessageBox(const std::string& caption, const std::string& text, int priority,
                          void (Menu::*onOK)(), const Template* box) {
    Disable();
    // A null pointer and an empty template both fall back to the standard box.
    const Template& source = box && *box ? *box : _templatesMessageBox;
    GameObject* object = Instantiate(source, GetGameObject());
    auto* form = object ? object->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!form) {
        if (object) Object::Destroy(object);
        // Without a box there would be no button to give the board back, so it is enabled again
        // here.
        Enable();
        return;
    }
    _messageBox = Ref<GameObject>(object);
    form->Priority(priority);
    form->setText(text);
    form->setCaption(caption);
    // The default handler closes the box and enables the board. A handler passed in replaces it
    // and must clear the box reference and call Enable itself, as HandleNewCard_OnOK does.
    form->OnOK.Add(this, onOK ? onOK : &Menu::HandleMessageBox_OnOK);
    // Whatever else the box offers closes it and gives the board back.
    form->OnNO.Add(this, &Menu::HandleMessageBox_OnOK);
    form->OnCHIUDI.Add(this, &Menu::HandleMessageBox_OnOK);
    object->SetActive(true);
}

void Menu::HandleMessageBox_OnOK() {
    if (GameObject* object = _messageBox.Get()) Object::Destroy(object);
    _messageBox = {};
    Enable();
}

void Menu::OnExit() {
    if (Busy()) return;
    Disable();
    // Only switches the loading object on; the scene change itself is in OnLoadHall.
    if (_loadingToDungeonToHall) _loadingToDungeonToHall->SetActive(true);
}

void Menu::HandleButtons_OnButtonDeck() {
    if (Busy()) return;
    Disable();
    if (_loadingToDeck) _loadingToDeck->SetActive(true);
}

void Menu::HandleButtons_OnButtonProfile() {
    if (Busy() || !_templatesAvatarProfile) return;
    GameObject* object = Instantiate(_templatesAvatarProfile, GetGameObject());
    auto* profile = object ? object->GetComponent<KOTRIL_AvatarProfile>() : nullptr;
    if (!profile) {
        if (object) Object::Destroy(object);
        return;
    }
    _avatarProfile = Ref<GameObject>(object);
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    // Each link may be null; without a stored avatar the profile keeps the look of its template.
    if (game && game->Player() && game->Player()->Properties() && game->Player()->Properties()->_avatar) {
        const auto& a = *game->Player()->Properties()->_avatar;
        profile->UpdateAll(a._grender, a._index_hair, a._index_head, a._index_body, a._index_legs,
                           a._index_gadget, a._index_color);
    }
    object->SetActive(true);
    Disable();
    if (profile->_eraseButton) profile->_eraseButton->SetActive(false);
    profile->OnExit.Add(this, &Menu::HandleAvatarProfile_OnExit);
}

void Menu::HandleAvatarProfile_OnExit() {
    // While a message box or tutorial is open the exit is ignored and the profile stays.
    if (Busy()) return;
    if (GameObject* object = _avatarProfile.Get()) {
        if (auto* profile = object->GetComponent<KOTRIL_AvatarProfile>())
            profile->OnExit.Remove(this, &Menu::HandleAvatarProfile_OnExit);
        Object::Destroy(object);
    }
    _avatarProfile = {};
    Enable();
}

void Menu::HandleButtons_OnButtonNewCard() {
    if (Busy()) return;
    const auto t = [](int code) { return Util_Texts::getText(code); };
    ShowMessageBox(t(20014), t(20028) + "\n" + t(20029) + "\n" + t(20030) + "\n" + t(20031), 5,
                   &Menu::HandleNewCard_OnOK, &_templatesDialogMessageBoxBig);
}

void Menu::HandleNewCard_OnOK() {
    _messageBox = {};
    Enable();
    WebPage::Open(KOTRIL_Urls::kNewCard);
}

void Menu::OnMessageNewChallenge() {
    // The notice is dropped, not queued, when a box is open or the board is disabled.
    if (_messageBox || !_enable) return;
    Disable();
    ShowMessageBox("", Util_Texts::getText(20018), 100, nullptr, &_templatesMessageBoxPinguin);
}

void Menu::IAP_ErrorPurchase(std::string message) {
    ShowMessageBox(Util_Texts::getText(KOTRIL_FormMessageBox::kTextError), message, 0, nullptr,
                   &_templatesMessageBoxOnlyOK);
}

void Menu::GoToBazar() {
    if (_loadingToDungeonToBazar) _loadingToDungeonToBazar->SetActive(true);
}

void Menu::Leave(const Ref<GameObject>& closing, float delay) {
    StartRoutine(__leave(Ref<Menu>(this), closing, delay));
}

Routine Menu::__leave(Ref<Menu> self, Ref<GameObject> closing, float delay) {
    co_await WaitForSeconds(delay);
    // Both the board and the loading object may have gone during the wait, so both are tested.
    if (self && closing) closing->SetActive(true);
}

void Menu::OnLoadDungeonGame() {
    // Set before the scene change: being static, the flag outlives this board and reaches the next
    // scene.
    KOTRIL_DungeonMain::_showOnceTitle = true;
    SceneManager::LoadScene(KOTRIL_ITALIAN::IsItalian() ? "FakeDungeonGame.IT" : "FakeDungeonGame");
}
void Menu::OnLoadingCards() {
    SceneManager::LoadScene("FakeMainMenuDeck");
}
void Menu::OnLoadingArena() {
    SceneManager::LoadScene("FakeDungeonArena");
}
void Menu::OnLoadingBazar() {
    // Recorded before the change of scene; without game data the shop opens all the same.
    if (KOTRIL_GameData* game = KOTRIL_GameData::Instance()) game->prevPage = "DungeonMenu";
    SceneManager::LoadScene("FakeBazar");
}
void Menu::OnLoadHall() {
    SceneManager::LoadScene(KOTRIL_ITALIAN::IsItalian() ? "FakeMainMenu.IT" : "FakeMainMenu");
}
void Menu::OnLoadDeck() {
    SceneManager::LoadScene("FakeMainMenuDeckManagement");
}

std::string Menu::Dump() const {
    // An empty reference prints as a dash, any other as its object's name, so an idle board shows
    // dashes for box, tutorial and prize.
    const auto name = [](const Ref<GameObject>& g) { return g ? g->Name() : std::string("-"); };
    return "enable=" + std::to_string(_enable ? 1 : 0) + " box=" + name(_messageBox) +
           " tutorial=" + name(_tutorial) + " prize=" + name(_objectSpecialCard) +
           " missions=" + std::to_string(_currentMissions.size());
}
