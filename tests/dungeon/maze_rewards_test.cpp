// The maze's rewards, offline: chests of a find mission, an empty chest, a chest prize, the completions
// and the black card paid in the maze.
#include <gtest/gtest.h>

#include "cards/black_card_prize.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/model/player.h"
#include "dungeon/dungeon_mission_object.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/texts.h"
#include "foundation/tween_move.h"
#include "maze_fixture.h"
#include "platform/toolkit/text_mesh.h"
#include "support/hall_support.h"

namespace {

using Opponent = KOTRIL_DungeonMapNodeAvatar;
using Bonus = KOTRIL_TypeBonus;

// Plays reward situations through in the maze scene and checks both what appears and what is
// stored. A test usually starts a mission, stores a small two-room maze with chosen chests or
// opponents, opens the room and then acts in it. Progress is followed through the mission's object
// count, the saved map and the completed-missions counter in PlayerPrefs. The maze's Enable flag
// shows who has control: it is off while a reward is being presented and comes back once that is
// over, unless the mission has ended.
class MazeRewards : public MazeFixture {
protected:
    // The base set-up runs first, then the player gets a record with an avatar and an ID.
    void SetUp() override {
        MazeFixture::SetUp();
        auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
        record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        KOTRIL_GameData::Instance()->Player()->Properties(record);
        KOTRIL_GameData::Instance()->Player()->SetID(7);
    }
    // Without a maze or a tutorial the list is empty, so a comparison with expected texts fails
    // instead of touching null.
    std::vector<std::string> ReadTutorial() {
        GameObject* overlay = Maze() && Maze()->_tutorial ? Maze()->_tutorial.Get() : nullptr;
        if (!overlay) return {};
        return HallSupport::ReadOverlay(*driver,
                                        Ref<KOTRIL_Tutorial>(overlay->GetComponent<KOTRIL_Tutorial>()));
    }
    static std::vector<std::string> Texts(std::initializer_list<int> codes) {
        std::vector<std::string> out;
        for (int c : codes) out.push_back(Util_Texts::getText(c));
        return out;
    }
    KOTRIL_Forziere* Chest() {
        return Maze()->_tesoro ? Maze()->_tesoro->GetComponent<KOTRIL_Forziere>() : nullptr;
    }
    // Waits for the chest to open, then presses it.
    void PressChest() {
        // A failed ASSERT leaves only this helper, and the calling test carries on with its next
        // line.
        ASSERT_NE(Chest(), nullptr);
        ASSERT_TRUE(
            driver->RunUntil([&] { return Chest()->GetState() == KOTRIL_Forziere::State::kUnLock; }, 3));
        Tap(Maze()->_tesoro.Get());
    }
    // Loads a separate copy under the current mission's file name, so the checks see what was
    // really saved and not the map the scene holds in memory.
    static KOTRIL_DungeonMap Stored() {
        KOTRIL_DungeonMap stored(10, 10);
        stored._nameDungeon = KOTRIL_DungeonMenu::CurrentMission()->_file;
        // This has to be EXPECT, because ASSERT returns without a value and cannot be used in a
        // function that returns the map.
        EXPECT_TRUE(stored.Load());
        return stored;
    }
    static int Completed() { return PlayerPrefs::GetInt("7dungeonMissioniCompletate", 0); }
};

TEST_F(MazeRewards, FindMissionOfTwoCountsEachChestOnceAndCompletesAtTheSecond) {
    Mission& mission = StartMission(DungeonMissionMode::kFindObjects, 2);
    mission._findObjectName1 = 1;
    // Two neighbouring rooms, with the player in (5, 9) and a bonus chest in each. The left door
    // leads to (4, 9), where the second chest waits.
    StoreMaze({{4, 9}, {5, 9}}, {5, 9}, [](KOTRIL_DungeonMap& map) {
        map.GetRoom(5, 9)->_bonus = Bonus::kBonus;
        map.GetRoom(4, 9)->_bonus = Bonus::kBonus;
        map.GetRoom(4, 9)->_roomVisited = true;  // seen before, nobody left there
    });
    ASSERT_TRUE(OpenRoom());
    PressChest();
    EXPECT_FALSE(Maze()->Enable());
    // The mission asked for two objects, so the first chest takes the count from 2 to 1 and the
    // second, below, from 1 to 0.
    EXPECT_EQ(mission._findObjectsCount, 1);
    ASSERT_NE(GameObject::FindObjectOfType<KOTRIL_DungeonMissionObject>(), nullptr) << "the found object";
    {
        // Saved before the pop-up: a quit now must not let this chest count again.
        KOTRIL_DungeonMap stored = Stored();
        EXPECT_EQ(stored._data._findObjectsCount, 1);
        EXPECT_EQ(stored.GetRoom(5, 9)->_bonus, Bonus::kUsed);
    }
    ASSERT_TRUE(driver->RunUntil([] { return Main::Instance()->Enable(); }, 5));
    EXPECT_EQ(GameObject::FindObjectOfType<KOTRIL_DungeonMissionObject>(), nullptr);
    EXPECT_EQ(Completed(), 0);

    // The load count is taken before the door is tapped, so that the wait can tell the new room's
    // load from the earlier one.
    const int before = Loads();
    Tap(View()->GetGameObject()->Find("DoorLeft/IconDoorOpenClose/Open"));
    ASSERT_TRUE(ReloadRoom(before));
    PressChest();
    ASSERT_TRUE(driver->RunUntil([] { return Main::Instance()->_tutorial != nullptr; }, 5));
    EXPECT_EQ(mission._findObjectsCount, 0);
    EXPECT_EQ(Completed(), 1);
    EXPECT_TRUE(KOTRIL_DungeonGameData::GetInstance()->IsDungeonFinished());
    EXPECT_TRUE(KOTRIL_GameData::DUNGEONCHALLENGEWON);
    // The note is read before the wait for the menu scene, because the maze that owns it goes away
    // with the scene change.
    EXPECT_EQ(ReadTutorial(), Texts({3123}));
    EXPECT_FALSE(Maze()->Enable());
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "FakeDungeonMenu"; }, 3));
    EXPECT_EQ(Completed(), 1) << "exactly once";
}

TEST_F(MazeRewards, EmptyChestSaysSoAndChangesNothingElse) {
    Mission& mission = StartMission(DungeonMissionMode::kFindObjects, 1);
    StoreMaze({{4, 9}, {5, 9}}, {5, 9}, [](KOTRIL_DungeonMap& map) {
        // Only the neighbouring room holds the real object. This chest is the empty kind, so the
        // count must still be 1 at the end.
        map.GetRoom(5, 9)->_bonus = Bonus::kBonusNo;
        map.GetRoom(4, 9)->_bonus = Bonus::kBonus;
    });
    ASSERT_TRUE(OpenRoom());
    PressChest();
    ASSERT_NE(Maze()->_messageBox, nullptr);
    auto* box = Maze()->_messageBox->GetComponent<KOTRIL_FormMessageBox>();
    EXPECT_EQ(box->_text->text, Util_Texts::getText(20043) + "\n" + Util_Texts::getText(20044));
    EXPECT_FALSE(Maze()->_messageBox->Find("NO")->ActiveSelf());
    // An empty chest is used up as well, so it cannot be pressed for the message again.
    EXPECT_EQ(Chest()->GetState(), KOTRIL_Forziere::State::kUsed);
    Tap(Maze()->_messageBox->Find("OK"));
    EXPECT_TRUE(Maze()->Enable());
    EXPECT_EQ(mission._findObjectsCount, 1);
    EXPECT_EQ(Completed(), 0);
}

TEST_F(MazeRewards, ChestPrizeIsASpecialCardAndTheChestIsSavedUsedFirst) {
    StartMission(DungeonMissionMode::kKillThemAll);
    StoreMaze({{4, 9}, {5, 9}}, {5, 9},
              [](KOTRIL_DungeonMap& map) { map.GetRoom(5, 9)->_bonus = Bonus::kBonus; });
    ASSERT_TRUE(OpenRoom());
    PressChest();
    auto* prize = GameObject::FindObjectOfType<KOTRIL_DungeonWinSpecialCardGame>();
    ASSERT_NE(prize, nullptr);
    EXPECT_TRUE(prize->_isScrigno);
    // The prize is still on screen here, so the stored map already has the chest as used before
    // the prize has played out.
    EXPECT_EQ(Stored().GetRoom(5, 9)->_bonus, Bonus::kUsed);
    EXPECT_FALSE(Maze()->Enable());
    ASSERT_TRUE(driver->RunUntil([] { return Main::Instance()->Enable(); }, 20))
        << "the prize's end hands back";
    EXPECT_EQ(Maze()->_tutorial, nullptr) << "a special card needs no note";
}

TEST_F(MazeRewards, KillAllCompletesAtTheRoomsStartOnceEveryRoomIsVisitedAndCleared) {
    struct Case {
        const char* name;
        bool otherVisited;
        bool completes;
    };
    // Both cases have the current room's only opponent defeated and differ in whether (4, 9) was
    // visited. The first must leave the counter at 0 and the maze enabled, the second must give 1
    // and a disabled maze.
    const Case cases[] = {{"a room still unvisited", false, false}, {"every room visited", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter and the won flag outlive a scene, so they are reset to keep one case from
        // deciding the next.
        PlayerPrefs::DeleteKey("7dungeonMissioniCompletate");
        KOTRIL_GameData::DUNGEONCHALLENGEWON = false;
        StartMission(DungeonMissionMode::kKillThemAll);
        std::uint32_t last = 0;
        StoreMaze({{4, 9}, {5, 9}}, {5, 9}, [&](KOTRIL_DungeonMap& map) {
            map.GetRoom(5, 9)->_avatars = {std::make_shared<Opponent>(3)};
            map.GetRoom(5, 9)->_avatars[0]->_defeat = true;
            // The opponent's ID is kept so that it can be set as the current enemy before the
            // scene boots, which makes the room start with that enemy already beaten.
            last = map.GetRoom(5, 9)->_avatars[0]->_ID;
            map.GetRoom(4, 9)->_roomVisited = c.otherVisited;
        });
        KOTRIL_GameData::DungeonCurrentEnemyID = last;
        ASSERT_TRUE(driver->Boot("DungeonGame"));
        driver->RunFor(2.5f);
        EXPECT_EQ(Completed(), c.completes ? 1 : 0);
        EXPECT_EQ(KOTRIL_GameData::DUNGEONCHALLENGEWON, c.completes);
        ASSERT_NE(Maze(), nullptr);
        EXPECT_EQ(Maze()->Enable(), !c.completes);
        if (c.completes) {
            EXPECT_EQ(ReadTutorial(), Texts({3137, 3138}));
        }
    }
}

TEST_F(MazeRewards, BlackCardWaitsForTheBarToRestThenPaysOffline) {
    PlayerPrefs::SetInt(KOTRIL_BlackCardPrize::kOfflineCounter, 500);
    PlayerPrefs::SetInt("__tutorialGetFirstBlackCard", 0);
    // The empty deck is put both in the static field and in PlayerPrefs, so the two agree at the
    // start.
    KOTRIL_GameData::userDeck = "<result><deck><cards count=\"0\"></cards></deck></result>";
    PlayerPrefs::SetString("user_deck", KOTRIL_GameData::userDeck);
    StartMission(DungeonMissionMode::kKillThemAll);
    StoreMaze({{4, 9}, {5, 9}}, {5, 9},
              [](KOTRIL_DungeonMap& map) { map.GetRoom(5, 9)->_avatars = {std::make_shared<Opponent>(3)}; });
    ASSERT_TRUE(driver->Boot("DungeonGame"));
    driver->Step(2);
    ASSERT_NE(Maze(), nullptr);
    // A slide still under way: the bar is not at rest when the room opens.
    auto* slide = Maze()->_blackCardBar->GetGameObject()->AddComponent<Util_TweenMoveX>();
    slide->Play({{0, 0, 30, 0}});
    ASSERT_TRUE(driver->RunUntil([] { return Main::Instance()->Enable(); }, 5));
    ASSERT_TRUE(Maze()->_blackCardBar->IsFull());
    // The bar is full but still sliding: the win panel must stay hidden and the counter must keep
    // its 500, since nothing may be paid yet.
    EXPECT_FALSE(Maze()->_blackCardsWin->GetGameObject()->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(KOTRIL_BlackCardPrize::kOfflineCounter, 0), 500);

    // With the slide gone the room is loaded anew, and this time the bar is at rest when the room
    // starts, so the card is paid.
    Object::Destroy(slide);
    const int before = Loads();
    SceneManager::LoadScene("FakeDungeonGame");
    ASSERT_TRUE(driver->RunUntil([&] { return Loads() > before && Main::Instance(); }, 3));
    ASSERT_TRUE(
        driver->RunUntil([] { return Main::Instance()->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 6));
    EXPECT_FALSE(Maze()->Enable());
    ASSERT_TRUE(driver->RunUntil([] { return Main::Instance()->_tutorial != nullptr; }, 15));
    // The default of -1 tells a counter really stored as 0 from a key that is absent.
    EXPECT_EQ(PlayerPrefs::GetInt(KOTRIL_BlackCardPrize::kOfflineCounter, -1), 0);
    EXPECT_EQ(ReadTutorial(), Texts({3141, 3142}));
    // Control returns a little after the tutorial is read, hence the two frames before the check.
    driver->Step(2);
    EXPECT_TRUE(Maze()->Enable());
}

}  // namespace
