// What a room shows when the scene starts, from hand-made maze records: doors, chest, figures, the
// entry door, the opponent's head for the match and the statistics' keys.
#include <gtest/gtest.h>

#include "accounts/avatar.h"
#include "core/model/player.h"
#include "foundation/audio_manager.h"
#include "foundation/tween_scale.h"
#include "hall/pieces/scroll.h"
#include "maze_fixture.h"

namespace {

using Opponent = KOTRIL_DungeonMapNodeAvatar;
using Totem = KOTRIL_DungeonTotemType;
using Door = KOTRIL_DungeonMapNode::Door;

// Checks what the maze scene shows for hand-written room records, both right after it starts and
// once the opening's delayed changes have come. A scene test calls StartMission, writes a maze
// with StoreMaze, whose callback edits the rooms, and then boots through StartScene. That order
// matters, because the flags and statics under test have to be in place before the scene starts.
// Later states are reached by running the driver on in measured seconds. The last two tests start
// no scene and call Main's static helpers directly.
class MazeStart : public MazeFixture {
protected:
    // Boots the scene and steps past the start only (the opening runs for about two seconds); false when
    // the scene did not start.
    [[nodiscard]] bool StartScene() {
        // Two frames are enough to build the room and too few for any delayed change, so callers
        // read the start state first and count their RunFor times from here.
        if (!driver->Boot("DungeonGame")) return false;
        driver->Step(2);
        return Maze() != nullptr;
    }
    // Searches the live figures for the one holding this very record, comparing pointers and not
    // contents. A null result means that the record has no figure, which the tests use to prove
    // that an opponent is not shown.
    static KOTRIL_Avatar* FigureOf(const std::shared_ptr<Opponent>& opponent) {
        for (KOTRIL_Avatar* figure : GameObject::FindObjectsOfType<KOTRIL_Avatar>())
            if (figure->DataDungeon() == opponent) return figure;
        return nullptr;
    }
    // Marks the shared record itself and hands it back, so the call can sit inside an initializer
    // list. No copy of the opponent is made.
    static std::shared_ptr<Opponent> Beaten(std::shared_ptr<Opponent> o) {
        o->_defeat = true;
        return o;
    }
};

// A door is open at once when the room behind was visited, the room was already marked empty, or
// "openAllDoors" is set. With none of these and no opponent standing, it opens after a delay.
TEST_F(MazeStart, DoorsFollowTheFiguresAndTheRoomsBehindThem) {
    struct Case {
        const char* name;
        bool live;           // an opponent still stands
        bool neighbourSeen;  // the room behind the left door was visited
        bool roomEmpty;      // the room was already marked empty
        bool openAll;        // "openAllDoors"
        bool openAtStart, openLater;
    };
    // Only "room just cleared" has different start and later values: its opponent is beaten but
    // _roomEmpty is still false, so the door starts closed and opens between 2.3 and 2.6 seconds.
    const Case cases[] = {
        {"unvisited room behind, figures live", true, false, false, false, false, false},
        {"visited room behind, figures live", true, true, false, false, true, true},
        {"room already empty", false, false, true, false, true, true},
        {"room just cleared", false, false, false, false, false, true},
        {"openAllDoors", true, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMission(DungeonMissionMode::kKillThemAll);
        // Written for false too, so that a case does not depend on the value an earlier one left.
        content->GetParameters().Values["openAllDoors"]._bool = c.openAll;
        // Cell (4, 9) is the left neighbour of (5, 9), so the left door is the only one that leads
        // anywhere.
        StoreMaze({{4, 9}, {5, 9}}, {5, 9}, [&c](KOTRIL_DungeonMap& map) {
            KOTRIL_DungeonMapNode* room = map.GetRoom(5, 9);
            room->_avatars = {std::make_shared<Opponent>(0)};
            // The opponent stays in the list even when beaten, so these cases test the _defeat
            // flag and not an empty list.
            room->_avatars[0]->_defeat = !c.live;
            room->_roomEmpty = c.roomEmpty;
            // The visited flag belongs to the room behind the door, not to the room being shown.
            map.GetRoom(4, 9)->_roomVisited = c.neighbourSeen;
        });
        ASSERT_TRUE(StartScene());
        KOTRIL_DungeonDoor* left = View()->Left();
        EXPECT_TRUE(left->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(View()->Right()->GetGameObject()->ActiveSelf()) << "no room behind: hidden";
        EXPECT_FALSE(View()->Up()->GetGameObject()->ActiveSelf());
        EXPECT_EQ(left->IsOpened(), c.openAtStart);
        driver->RunFor(2.3f);
        EXPECT_EQ(left->IsOpened(), c.openAtStart) << "still as it was just before 2.5 s";
        // The two runs add up to 2.6 seconds, which puts the opening moment between the two
        // checks.
        driver->RunFor(0.3f);
        EXPECT_EQ(left->IsOpened(), c.openLater);
        // The icon is a separate object, so it is checked against the door's own state.
        EXPECT_EQ(left->GetGameObject()->Find("IconDoorOpenClose/Open")->ActiveSelf(), c.openLater);
    }
}

TEST_F(MazeStart, ChestTakesItsStateFromTheFirstRuleThatApplies) {
    using State = KOTRIL_Forziere::State;
    struct Case {
        const char* name;
        KOTRIL_TypeBonus bonus;
        bool live, opened, openAll;
        State atStart, later;
        bool openedStored;  // the room's chest is marked opened
    };
    // The rows overlap on purpose to show which rule wins. The first two have a live figure and
    // still unlock, and "used" has nobody left and still does not unlock.
    const Case cases[] = {
        {"openAllTreasure", KOTRIL_TypeBonus::kBonus, true, false, true, State::kUnLock, State::kUnLock,
         false},
        {"already opened", KOTRIL_TypeBonus::kBonus, true, true, false, State::kUnLock, State::kUnLock, true},
        {"nobody left", KOTRIL_TypeBonus::kBonusNo, false, false, false, State::kWaiting, State::kUnLock,
         true},
        {"figures live", KOTRIL_TypeBonus::kBonus, true, false, false, State::kLock, State::kLock, false},
        {"used", KOTRIL_TypeBonus::kUsed, false, false, false, State::kUsed, State::kUsed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMission(DungeonMissionMode::kKillThemAll);
        content->GetParameters().Values["openAllTreasure"]._bool = c.openAll;
        StoreMaze({{5, 9}}, {5, 9}, [&c](KOTRIL_DungeonMap& map) {
            KOTRIL_DungeonMapNode* room = map.GetRoom(5, 9);
            room->_bonus = c.bonus;
            room->_bonusOpened = c.opened;
            room->_bonusLocator = "Locator2";
            // Without a live figure the list is left as it was created, so "nobody left" here
            // means a room with no opponents and not one with beaten opponents.
            if (c.live) room->_avatars = {std::make_shared<Opponent>(1)};
        });
        ASSERT_TRUE(StartScene());
        ASSERT_NE(Maze()->_tesoro, nullptr);
        auto* chest = Maze()->_tesoro->GetComponent<KOTRIL_Forziere>();
        EXPECT_EQ(chest->GetState(), c.atStart);
        // The chest is attached to its locator, so the parent's name tells where it stands.
        const std::string locator = Maze()->_tesoro->Parent()->Name();
        if (c.bonus == KOTRIL_TypeBonus::kUsed)
            EXPECT_NE(locator, "Locator2") << "an emptied chest stands elsewhere";
        else
            EXPECT_EQ(locator, "Locator2");
        // A waiting chest has to unlock within 2.1 seconds, while the other states must still be
        // the same by then.
        driver->RunFor(2.1f);
        EXPECT_EQ(chest->GetState(), c.later);
        // Looks at the room's record and not at the chest. "openAllTreasure" shows an unlocked
        // chest but leaves the record unopened, whereas "nobody left" writes the opening back.
        EXPECT_EQ(Here()->IsBonusOpened(), c.openedStored);
    }
}

TEST_F(MazeStart, JustBeatenFigureShrinksOthersBeatenAreGoneTotemsStand) {
    StartMission(DungeonMissionMode::kKillThemAll);
    // The ID is carried out of the callback because the scene is told of the last opponent by
    // number, not by pointer.
    std::uint32_t justBeaten = 0;
    StoreMaze({{5, 9}}, {5, 9}, [&justBeaten](KOTRIL_DungeonMap& map) {
        KOTRIL_DungeonMapNode* room = map.GetRoom(5, 9);
        // One live opponent, then four beaten ones: index 1 is the one just fought, 2 was beaten
        // earlier, 3 is a totem and 4 has neither look nor totem.
        room->_avatars = {std::make_shared<Opponent>(0), Beaten(std::make_shared<Opponent>(1)),
                          Beaten(std::make_shared<Opponent>(2)),
                          Beaten(std::make_shared<Opponent>(Totem::kWater)),
                          Beaten(std::make_shared<Opponent>())};
        justBeaten = room->_avatars[1]->_ID;
    });
    // Must be set before the scene starts, since the start uses it up and leaves it at 0.
    KOTRIL_GameData::DungeonCurrentEnemyID = justBeaten;
    ASSERT_TRUE(StartScene());
    const auto& o = Here()->_avatars;
    ASSERT_EQ(o.size(), 5u);
    // Avatars() holds just the live opponent, although the shrinking figure and the beaten totem
    // are also in the scene.
    ASSERT_EQ(Maze()->Avatars().size(), 1u);
    EXPECT_EQ(Maze()->Avatars()[0]->GetComponent<KOTRIL_Avatar>()->DataDungeon(), o[0]);
    ASSERT_NE(FigureOf(o[1]), nullptr) << "the one just beaten";
    EXPECT_TRUE(FigureOf(o[1])->GetGameObject()->GetComponent<Util_TweenScale>()->Enabled());
    EXPECT_FALSE(FigureOf(o[0])->GetGameObject()->GetComponent<Util_TweenScale>()->Enabled());
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyID, 0u);
    EXPECT_EQ(FigureOf(o[2]), nullptr) << "beaten in an earlier visit";
    EXPECT_EQ(FigureOf(o[4]), nullptr) << "a plain opponent beaten earlier";
    ASSERT_NE(FigureOf(o[3]), nullptr) << "a beaten totem stands";
    EXPECT_FALSE(o[3]->_locator.empty());
    // The counters give 1 + 3 = 4 for a list of five, so their sum cannot stand in for the number
    // of records.
    EXPECT_EQ(Maze()->_avatarAlive, 1);
    EXPECT_EQ(Maze()->_avatarDefeated, 3);
    driver->RunFor(1.8f);
    EXPECT_FALSE(Util_AudioManager::IsSfxPlay("Avatar_Appear"));
    // The sound has to start between 1.8 and 2.2 seconds after the start.
    driver->RunFor(0.4f);
    EXPECT_TRUE(Util_AudioManager::IsSfxPlay("Avatar_Appear"));
}

TEST_F(MazeStart, LostMatchLeavesTheOpponentStandingAndStill) {
    StartMission(DungeonMissionMode::kKillThemAll);
    std::uint32_t id = 0;
    StoreMaze({{5, 9}}, {5, 9}, [&id](KOTRIL_DungeonMap& map) {
        map.GetRoom(5, 9)->_avatars = {std::make_shared<Opponent>(4)};
        id = map.GetRoom(5, 9)->_avatars[0]->_ID;
    });
    // The ID names this opponent but its _defeat flag is not set, so the ID alone must not make
    // the figure shrink.
    KOTRIL_GameData::DungeonCurrentEnemyID = id;
    ASSERT_TRUE(StartScene());
    ASSERT_EQ(Maze()->Avatars().size(), 1u);
    EXPECT_FALSE(Maze()->Avatars()[0]->GetComponent<Util_TweenScale>()->Enabled());
    // Runs past the 2.2 seconds by which the sound is heard after a win, so silence here means
    // that it was not started.
    driver->RunFor(2.5f);
    EXPECT_FALSE(Util_AudioManager::IsSfxPlay("Avatar_Appear"));
}

TEST_F(MazeStart, FiguresBeyondTheLocatorsStandAtTheFirstOne) {
    StartMission(DungeonMissionMode::kKillThemAll);
    StoreMaze({{5, 9}}, {5, 9}, [](KOTRIL_DungeonMap& map) {
        KOTRIL_DungeonMapNode* room = map.GetRoom(5, 9);
        // Nine opponents are more than the room has places for, and none of them may be dropped
        // for that.
        for (int i = 0; i < 9; ++i) room->_avatars.push_back(std::make_shared<Opponent>(i));
        room->_bonus = KOTRIL_TypeBonus::kBonus;
    });
    ASSERT_TRUE(StartScene());
    EXPECT_EQ(Maze()->Avatars().size(), 9u) << "every figure shown and pressable";
    // The callback names no locator for the chest, and it too ends up at the first one.
    EXPECT_EQ(Maze()->_tesoro->Parent(), View()->Locators().front().Get());
}

TEST_F(MazeStart, CameraPansToTheEntryDoorExceptFromRowOrColumnZero) {
    struct Case {
        const char* name;
        std::pair<int, int> from, at;
        const char* door;  // null: the camera stays
    };
    // The entry door is on the side of the room just left, with y growing downwards: coming from
    // (5, 4) to (5, 5) is coming from above. A zero in either coordinate of the last room gives no
    // entry door, as does (-1, -1).
    const Case cases[] = {
        {"from the left", {4, 5}, {5, 5}, "DoorLeft"}, {"from the right", {6, 5}, {5, 5}, "DoorRight"},
        {"from above", {5, 4}, {5, 5}, "DoorUp"},      {"from below", {5, 6}, {5, 5}, "DoorDown"},
        {"from column 0", {0, 1}, {1, 1}, nullptr},    {"from row 0", {1, 0}, {1, 1}, nullptr},
        {"a new maze", {-1, -1}, {5, 5}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMission(DungeonMissionMode::kKillThemAll);
        const auto [x, y] = c.at;
        // All four neighbours exist, also around (1, 1), so a null entry door cannot be put down
        // to a missing room.
        StoreMaze({{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}, c.at);
        // The last room is static state that the scene reads as it starts, so it is set before
        // StartScene.
        Main::_lastRoomX = c.from.first;
        Main::_lastRoomY = c.from.second;
        ASSERT_TRUE(StartScene());
        const Vector3 camera = Maze()->_cameraGame->transform.LocalPosition();
        if (!c.door) {
            EXPECT_EQ(Maze()->EntryDoor(), nullptr);
            EXPECT_FLOAT_EQ(camera.x, 0);
            EXPECT_FLOAT_EQ(camera.y, 0);
            continue;
        }
        ASSERT_NE(Maze()->EntryDoor(), nullptr);
        EXPECT_EQ(Maze()->EntryDoor()->GetGameObject()->Name(), c.door);
        // Towards the door, as far as the drag-pan's rectangle lets the view go.
        Vector3 door = Maze()->EntryDoor()->GetTransform().Position();
        // Limits the vector in place, so the expected position goes through the same bounds as the
        // camera's.
        Maze()->_camera->CheckPosition(door);
        EXPECT_FLOAT_EQ(camera.x, door.x);
        EXPECT_FLOAT_EQ(camera.y, door.y);
    }
}

TEST_F(MazeStart, OpponentsHeadForTheMatch) {
    struct Case {
        const char* name;
        std::shared_ptr<Opponent> opponent;
        int head;
    };
    auto totem = [](Totem t) { return std::make_shared<Opponent>(t); };
    auto look = [](int i) { return std::make_shared<Opponent>(i); };
    // The second argument of RemoteAvatarHead is what comes back when the opponent has no head of
    // its own. Using -5 keeps that apart from the real heads: the prehistoric totem, look 18 and
    // the plain opponent return it.
    const Case cases[] = {
        {"land totem", totem(Totem::kLand), 38},
        {"amphibian totem", totem(Totem::kAmphibia), 9},
        {"water totem", totem(Totem::kWater), 33},
        {"flying totem", totem(Totem::kFlying), 30},
        {"insect totem", totem(Totem::kInsects), 10},
        {"prehistoric totem", totem(Totem::kPrehistoric), -5},
        {"look 0", look(0), 17},
        {"look 7", look(7), 42},
        {"look 17", look(17), 12},
        {"look 18", look(18), -5},
        {"plain opponent", std::make_shared<Opponent>(), -5},
    };
    for (const Case& c : cases) EXPECT_EQ(Main::RemoteAvatarHead(*c.opponent, -5), c.head) << c.name;
}

TEST_F(MazeStart, StatisticKeysCarryThePlayersIdWhenThereIsGameData) {
    auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    KOTRIL_GameData::Instance()->Player()->Properties(record);
    // The ID is put straight before the name with no separator, so 42 gives
    // "42dungeonMissioniCompletate".
    KOTRIL_GameData::Instance()->Player()->SetID(42);
    EXPECT_EQ(Main::StatisticKey("dungeonMissioniCompletate"), "42dungeonMissioniCompletate");
    // The driver goes first, so no running scene is left when the game data is dropped.
    driver.reset();
    KOTRIL_GameData::ResetForTests();
    // Stops the test if the game data is still there, because the next line would then test the
    // case with an ID again.
    ASSERT_EQ(KOTRIL_GameData::Instance(), nullptr);
    EXPECT_EQ(Main::StatisticKey("dungeonMissioniCompletate"), "dungeonMissioniCompletate");
}

}  // namespace
