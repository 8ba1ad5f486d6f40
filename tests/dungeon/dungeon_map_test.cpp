// Maze growth and chests: a seeded sweep over the room targets, and hand-built grids for the rules.
#include "dungeon/model/dungeon_map.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "dungeon/dungeon_menu.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "support/dungeon_support.h"

namespace {

using Node = KOTRIL_DungeonMapNode;
using Door = Node::Door;

Door Opposite(Door d) {
    switch (d) {
        case Door::kLeft:
            return Door::kRight;
        case Door::kRight:
            return Door::kLeft;
        case Door::kUp:
            return Door::kDown;
        // The default covers the down door, the one direction not listed above.
        default:
            return Door::kUp;
    }
}

// Why the maze breaks a rule, or "" when it holds them all.
std::string Fault(const KOTRIL_DungeonMap& map) {
    // The start room of a 10 x 10 grid sits in the middle of the bottom row, so these checks hold
    // only for mazes of that size.
    const Node* start = map.GetRoom(5, 9);
    if (!start) return "no start room";
    if (start->GetDoor(Door::kDown)) return "the start room has a down door";
    int rooms = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const Node* r = map.GetRoom(x, y);
            if (!r) continue;
            ++rooms;
            for (Door d : {Door::kLeft, Door::kRight, Door::kUp, Door::kDown}) {
                const auto& door = r->GetDoor(d);
                if (!door) continue;
                const Node* q = map.GetRoom(door->_x, door->_y);
                // A door needs a twin: the room it leads to must have the opposite door pointing
                // back at exactly this cell. A missing neighbour yields an empty optional, and the
                // const reference keeps that temporary alive.
                const auto& back = q ? q->GetDoor(Opposite(d)) : std::nullopt;
                if (!back || back->_x != x || back->_y != y)
                    return "door without twin at " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    // A breadth-first walk from the start room. A room is queued only when its insertion into the
    // set succeeds, so loops in the maze cannot keep the walk going.
    std::set<const Node*> seen = {start};
    std::deque<const Node*> queue = {start};
    while (!queue.empty()) {
        const Node* r = queue.front();
        queue.pop_front();
        for (const auto& door : r->_doors)
            if (door)
                if (const Node* q = map.GetRoom(door->_x, door->_y); q && seen.insert(q).second)
                    queue.push_back(q);
    }
    // The walk reaches only rooms joined to the start, so a smaller set than the counted rooms
    // means some are cut off.
    if (static_cast<int>(seen.size()) != rooms) return "unreachable rooms";
    return "";
}

int Chests(const KOTRIL_DungeonMap& map) {
    int n = 0;
    // Empty cells are null pointers and add nothing; the null test comes before the chest test for
    // that reason.
    for (const auto& r : map._data._rooms) n += r && r->_bonus == KOTRIL_TypeBonus::kBonus ? 1 : 0;
    return n;
}

// The most chests an ordinary maze draws for its room count.
int MostChests(int count) {
    if (count < 5) return 1;
    if (count <= 9) return 3;
    if (count <= 14) return 5;
    // From 15 rooms on, an ordinary maze is expected to hold no chest at all.
    return 0;
}

class MazeGrowth : public ::testing::Test {
protected:
    void SetUp() override {
        // One kind without opponents: the sweep is about the grid.
        KOTRIL_DungeonGameData* data = InstallDungeonData();
        // The range "0/0" gives no opponents, and this being the only kind means every random
        // choice lands on it.
        ASSERT_TRUE(data->ReadText(
            R"(<c><dungeon name="k" cardspack="p" type="kNone"><avatars available="0/0"/></dungeon></c>)"));
    }
    void TearDown() override {
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_DungeonMap::SetInstance(nullptr);
        Random::SetSource(nullptr);
    }
    HeadlessDriver driver;
};

TEST_F(MazeGrowth, SeededSweepKeepsEveryRule) {
    // Chest counts of ordinary mazes, by the most their room count allows.
    std::map<int, std::set<int>> chests;
    // Fifteen targets with 400 seeds each make 6000 mazes.
    for (int target = 3; target <= 17; ++target) {
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            // The factor is far larger than any target, so no two pairs of seed and target share a
            // generator seed. The target and seed in the trace are enough to repeat a failure.
            Random::Seed(seed * 7919u + static_cast<std::uint32_t>(target));
            const bool find = seed % 2 == 0;
            int asked = 0;
            if (find) {
                auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
                mission->_mode = DungeonMissionMode::kFindObjects;
                // Cycles through 1 to 9 objects over the even seeds: seed 2 asks for 2, seed 16
                // for 9, and seed 18 for 1 again.
                asked = 1 + static_cast<int>(seed / 2 % 9);
                mission->_findObjectsCount = asked;
                KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
            } else {
                // The current mission is global, so the find mission of the previous pass has to
                // be removed for this maze to be an ordinary one.
                KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
            }
            KOTRIL_DungeonMap& map = KOTRIL_DungeonMap::Create("m", "", target, 10, 10, true);
            const std::string trace = "target " + std::to_string(target) + " seed " + std::to_string(seed);
            ASSERT_EQ(KOTRIL_DungeonMap::GetInstance(), &map);
            ASSERT_EQ(Fault(map), "") << trace << "\n" << map.ToString();
            // Growth may fall short of the target by up to 30 percent: a target of 10 needs at
            // least 7 rooms.
            ASSERT_GE(static_cast<float>(map.CountRooms()), 0.7f * static_cast<float>(target)) << trace;
            ASSERT_TRUE(map.GetRoom(5, 9)->IsVisited()) << trace;
            ASSERT_EQ(map.GetCurrentRoom(), map.GetRoom(5, 9)) << trace;
            if (find) {
                // Generation lowers the mission's count to the chests it managed to place, so
                // mission, maze and grid must agree and the mission can always be completed.
                const int left = KOTRIL_DungeonMenu::CurrentMission()->_findObjectsCount;
                ASSERT_EQ(Chests(map), left) << trace;
                ASSERT_EQ(map._data._findObjectsCount, left) << trace;
                ASSERT_LE(left, asked) << trace;
                ASSERT_GE(left, 1) << trace;
            } else {
                ASSERT_LE(Chests(map), MostChests(map.CountRooms())) << trace;
                // Collected under the band's upper limit, so that the check after the sweep can
                // tell whether the whole range occurs.
                chests[MostChests(map.CountRooms())].insert(Chests(map));
            }
        }
    }
    // Every band of room counts reaches both ends of its range.
    ASSERT_EQ(chests.size(), 4u);
    for (const auto& [most, seen] : chests) {
        std::set<int> range;
        // Builds the full range from 0 to the limit: a limit of 3 must have shown 0, 1, 2 and 3
        // chests, and a limit of 0 only 0.
        for (int c = 0; c <= most; ++c) range.insert(c);
        EXPECT_EQ(seen, range) << "rooms allowing at most " << most << " chests";
    }
}

TEST_F(MazeGrowth, AGridTooSmallGrowsNothing) {
    LogCapture log;
    KOTRIL_DungeonMap& map = KOTRIL_DungeonMap::Create("m", "", 10, 3, 3, true);
    EXPECT_TRUE(log.Contains("Errore creazione stanze dungeon, mappa troppo piccola"));
    // The bottom-middle cell, where the start room would be, stays empty: no partial maze is left
    // behind.
    EXPECT_EQ(map.GetRoom(1, 2), nullptr);
}

TEST_F(MazeGrowth, AFindMissionAskingMoreThanTheRoomsGetsWhatWasPlaced) {
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    mission->_mode = DungeonMissionMode::kFindObjects;
    // Far more than a maze with a target of four rooms can hold, which forces the shortfall.
    mission->_findObjectsCount = 50;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    Random::Seed(4);
    LogCapture log;
    KOTRIL_DungeonMap& map = KOTRIL_DungeonMap::Create("m", "", 4, 10, 10, true);
    const int placed = Chests(map);
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, 50);
    EXPECT_EQ(KOTRIL_DungeonMenu::CurrentMission()->_findObjectsCount, placed);
    EXPECT_TRUE(log.Contains("*** Errore scrigni non creati corretatmente"));
    // Validation is given the number placed, not the 50 asked for.
    EXPECT_TRUE(map.ValidateDungeon(placed));
}

TEST(MazeGrid, ChestScanLeavesARowAtItsFirstRoomThatIsNotChestFree) {
    KOTRIL_DungeonMap map(3, 2);
    map._data._countRoom = 3;
    Node* a = map.PutRoom(0, 0);
    Node* b = map.PutRoom(1, 0);
    Node* c = map.PutRoom(0, 1);
    // Row 0 holds a chest room followed by a chest-free one, and row 1 starts with a chest-free
    // room. Only the latter can be reached by the scan.
    a->_bonus = KOTRIL_TypeBonus::kBonus;
    b->_bonus = c->_bonus = KOTRIL_TypeBonus::kBonusNo;
    auto* script = new ScriptedRandom(1);
    Random::SetSource(std::unique_ptr<RandomSource>(script));
    // The first draw stops at A and places nothing, so a second one is needed. That is why one
    // chest costs two draws.
    script->uniforms = {0.0, 0.5};  // n = 0: the scan ends in row 0; n = 1: the first room of row 1
    EXPECT_EQ(map.PlaceChests(1), 1);
    EXPECT_EQ(map.LastStats().chestDraws, 2);
    EXPECT_EQ(c->_bonus, KOTRIL_TypeBonus::kBonus);
    EXPECT_EQ(b->_bonus, KOTRIL_TypeBonus::kBonusNo);
    // B is chest-free but behind A in its row: no room can take a chest, so nothing is drawn.
    EXPECT_EQ(map.PlaceChests(1), 0);
    // The draw count runs on from the first call, so an unchanged 2 proves that the second call
    // gave up without drawing.
    EXPECT_EQ(map.LastStats().chestDraws, 2);
    // These tests have no fixture to restore the source, so the script is released here.
    Random::SetSource(nullptr);
}

TEST(MazeGrid, CurrentRoomDoorsAndUnlockEvents) {
    KOTRIL_DungeonMap map(4, 3);
    map._data._currentRoomX = -1;
    map._data._currentRoomY = 0;
    EXPECT_EQ(map.GetCurrentRoom(), nullptr) << "one coordinate negative: it stays";
    EXPECT_EQ(map._data._currentRoomX, -1);
    // With both coordinates negative the lookup falls back to the bottom-middle cell, (2, 2) in
    // this 4 x 3 grid.
    map._data._currentRoomY = -1;
    Node* start = map.PutRoom(2, 2);
    EXPECT_EQ(map.GetCurrentRoom(), start);

    start->SetDoor(Door::kUp, 2, 1);     // an empty cell: dropped
    start->SetDoor(Door::kRight, 4, 2);  // outside the grid: kept, with a warning
    // This room gives the left door a real target. It gets no door back, and Update keeps the
    // one-way door all the same.
    Node* left = map.PutRoom(1, 2);
    start->SetDoor(Door::kLeft, 1, 2);
    LogCapture log;
    map.Update();
    EXPECT_FALSE(start->GetDoor(Door::kUp));
    EXPECT_TRUE(start->GetDoor(Door::kRight));
    EXPECT_TRUE(start->GetDoor(Door::kLeft));
    EXPECT_TRUE(log.Contains(": [4,2]"));
    // An "o" is an empty cell. The digits match the doors left after Update: none for the room at
    // (1, 2), two for the start room.
    EXPECT_EQ(map.ToString(), "oooo\noooo\no02o\n");
    EXPECT_NE(left, nullptr);

    // Static because the handlers are plain function pointers, made by the plus sign before each
    // lambda, and so cannot capture a local.
    static std::vector<std::string> raised;
    // A static keeps its contents when the test is repeated in one process.
    raised.clear();
    Node::OnRoomUnLocked.Add(+[] { raised.push_back("unlocked"); });
    Node::OnRoomUnLockedWithAnimation.Add(+[] { raised.push_back("animation"); });
    // Starting from false makes the next call a real change. Only that change raises the events,
    // animation first, and repeating true raises nothing.
    start->RoomEmpty(false);
    start->RoomEmpty(true);
    start->RoomEmpty(true);
    EXPECT_EQ(raised, (std::vector<std::string>{"animation", "unlocked"}));
    // A room counts as empty only when it has been both cleared and visited.
    EXPECT_FALSE(start->IsEmpty()) << "not visited yet";
    start->_roomVisited = true;
    EXPECT_TRUE(start->IsEmpty());
    // The events are global, so the handlers would otherwise still be called by later tests.
    ClassEvents::ResetAll();
}

}  // namespace
