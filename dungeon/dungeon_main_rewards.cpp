// The maze's rewards: chests, the black card paid in the maze, and the completion of a mission.
#include "cards/black_card_prize.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_mission_object.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "dungeon/model/dungeon_missions.h"
#include "foundation/camera_blur.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using Main = KOTRIL_DungeonMain;

namespace {

// Pays out what a room's chest holds and ends the mission. A chest with a bonus is used up and the
// maze saved before its pop-up opens; the closing handler then unlocks the screen or, when no
// objects remain, completes the mission. Completion raises a stored statistic, marks the dungeon
// finished and shows a tutorial that leads to the board. The black card runs as a routine that
// goes on through AfterBlackCard. These steps share the _enable lock.
constexpr const char* kTutorialSpecialCardExp = "_tutorialspecialcardexp";

void SetFinished() {
    if (KOTRIL_DungeonGameData* content = KOTRIL_DungeonGameData::GetInstance())
        content->IsDungeonFinished(true);
}

}  // namespace

std::string Main::StatisticKey(const std::string& name) {
    return KOTRIL_DungeonMissions::PidKey(name);
}

// ---- completion

void Main::MissionKillAllCompletated() {
    const std::string key = StatisticKey("dungeonMissioniCompletate");
    // To be reached once per completed mission, as each call adds one: a missing key counts as 0,
    // and a stored 4 becomes 5.
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
    PlayerPrefs::Save();
    SetFinished();
    // Without an overlay no finish event would come, so the end handler is called directly and the
    // player still leaves for the board.
    if (!OpenTutorial({3137, 3138}, &Main::HandleTutorial_Completed)) HandleTutorial_Completed();
    KOTRIL_GameData::DUNGEONCHALLENGEWON = true;
}

void Main::MissionFindObjectCompletated() {
    const std::string key = StatisticKey("dungeonMissioniCompletate");
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
    PlayerPrefs::Save();
    SetFinished();
    if (!OpenTutorial({3123}, &Main::HandleTutorial_Completed)) HandleTutorial_Completed();
    KOTRIL_GameData::DUNGEONCHALLENGEWON = true;
}

void Main::HandleTutorial_Completed() {
    CloseTutorial(&Main::HandleTutorial_Completed);
    Enable(false);
    SetFinished();
    ShowOverlay(_loadingOpenedToDungeon);
}

void Main::OnCloseAndWindDungeon() {
    if (!_currentMission) return;
    if (_currentMission->_mode == DungeonMissionMode::kFindObjects)
        MissionFindObjectCompletated();
    else if (_currentMission->_mode == DungeonMissionMode::kKillThemAll)
        MissionKillAllCompletated();
    else
        return;
    Enable(false);
}

// ---- chests

void Main::HandleForziere_OnEventClosedPressed(KOTRIL_DungeonMapNode* /*room*/) {
    if (!_enable) return;
    if (OpenTutorial({3129}, &Main::HandleTutorial_Closed)) Enable(false);
}

void Main::HandleForziere_OnEventPressed(KOTRIL_DungeonMapNode* room) {
    if (!_enable || !room || !_currentMission) return;
    if (room->_bonus == KOTRIL_TypeBonus::kBonus) {
        Enable(false);
        if (_currentMission->_mode == DungeonMissionMode::kFindObjects) {
            // The new count is kept in three places, the mission, the maze's _data and the dungeon
            // game data, which must agree. A count of 3 becomes 2, and max keeps a count of 0 from
            // turning negative.
            _currentMission->_findObjectsCount = std::max(0, _currentMission->_findObjectsCount - 1);
            if (_map) {
                _map->_data._findObjectsCount = _currentMission->_findObjectsCount;
                if (auto& kind = _map->_dungeonGameData)
                    kind->SetFoundObject(_currentMission->_findObjectsCount);
            }
            // Used and saved before the pop-up shows: a quit meanwhile must not let the chest count twice.
            room->BonusUsed();
            if (_map) _map->Save();
            GameObject* popup = OpenPopup(_templateObjectFound);
            auto* found = popup ? popup->GetComponent<KOTRIL_DungeonMissionObject>() : nullptr;
            if (!found) {
                Log::Error("*** dungeon: the found-object template has no pop-up");
                if (popup) Object::Destroy(popup);
                Handle_ObjectFoundTook();
                return;
            }
            found->_finishedEvent = std::make_unique<CallbackList>();
            // The listener holds a Ref instead of the raw pointer, so a pop-up that finishes after
            // this screen is gone does nothing.
            Ref<Main> self(this);
            found->_finishedEvent->AddListener(
                [self] {
                    if (self) self->Handle_ObjectFoundTook();
                },
                this);
            found->Load(_currentMission->_findObjectName1, _currentMission->_findObjectsIndex);
            popup->SetActive(true);
            Blur(true);
        } else {
            room->BonusUsed();
            if (_map) _map->Save();
            GameObject* popup = OpenPopup(_templateWinSpecialCard);
            if (!popup) {
                Log::Error("*** dungeon: no chest prize pop-up");
                // The screen was locked above, so the handler is called by hand to unlock it when
                // there is no pop-up to do so.
                OnSpecialCardWon(0);
                return;
            }
            popup->SetActive(true);
        }
        return;
    }
    if (room->_bonus == KOTRIL_TypeBonus::kBonusNo) {
        GameObject* g = OpenBox(_templateMessageBoxChest);
        if (!g) {
            Enable(true);
            return;
        }
        Enable(false);
        auto* box = g->GetComponent<KOTRIL_FormMessageBox>();
        box->OnOK.Add(this, &Main::HandleNoBonusMessage_OnOK);
        box->setCaption("");
        box->setText(Util_Texts::getText(20043) + "\n" + Util_Texts::getText(20044));
        g->SetActive(true);
        Blur(true);
        room->BonusUsed();
    }
}

void Main::HandleNoBonusMessage_OnOK() {
    CloseBox();
    Enable(true);
    Blur(false);
}

void Main::Handle_ObjectFoundTook() {
    Enable(true);
    // With objects left, say 2, play resumes and the blur fades out. At 0 the mission completes,
    // and the lock is taken again because Enable(true) above released it.
    if (_currentMission && _currentMission->_findObjectsCount > 0) {
        Blur(false);
        return;
    }
    MissionFindObjectCompletated();
    Enable(false);
}

void Main::OnSpecialCardWon(int typeCard) {
    Enable(true);
    if (_map) _map->Save();
    // The explanation is shown once. A kSpecial card returns before the flag is written, so the
    // first card of another type still gets it.
    if (typeCard == static_cast<int>(SpecialCardInsideTreasure::kSpecial) ||
        PlayerPrefs::GetInt(kTutorialSpecialCardExp, 0) != 0)
        return;
    PlayerPrefs::SetInt(kTutorialSpecialCardExp, 1);
    PlayerPrefs::Save();
    if (OpenTutorial({3118, 3119}, &Main::HandleTutorial_SpecialCardExp)) Enable(false);
}

void Main::HandleTutorial_SpecialCardExp() {
    CloseTutorial(&Main::HandleTutorial_SpecialCardExp);
    Enable(true);
}

// ---- the black card

Routine Main::__presentBlackCard(Ref<Main> self) {
    // Waits one frame, then for as long as a message box is open, so the prize does not run under
    // it. The screen may be destroyed during a wait, hence the tests of self before it is used.
    co_await EndOfFrame();
    while (self && self->_messageBox) co_await EndOfFrame();
    if (!self) co_return;
    if (!self->_blackCardPrize)
        self->_blackCardPrize =
            Ref<KOTRIL_BlackCardPrize>(self->GetGameObject()->AddComponent<KOTRIL_BlackCardPrize>());
    // While the screen lives, each path goes on to AfterBlackCard: directly for a later card or
    // when the tutorial cannot open, otherwise through HandleTutorial_FirstBlackCard. A path
    // without it would halt the room's start here.
    KOTRIL_BlackCardPrize::EndCallback onEnd = [self] {
        Main* maze = self.Get();
        if (!maze) return;
        if (!KOTRIL_BlackCardPrize::FirstWon()) {
            maze->AfterBlackCard();
            return;
        }
        if (!maze->OpenTutorial({3141, 3142}, &Main::HandleTutorial_FirstBlackCard)) maze->AfterBlackCard();
    };
    co_await KOTRIL_BlackCardPrize::Present(self->_blackCardPrize, self->_blackCardBar, self->_blackCardsWin,
                                            onEnd);
}

void Main::HandleTutorial_FirstBlackCard() {
    CloseTutorial(&Main::HandleTutorial_FirstBlackCard);
    AfterBlackCard();
}
