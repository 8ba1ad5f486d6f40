// The minimap: each cell's look from the maze, the current room's blink, and the toggle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dungeon/dungeon_map_ui.h"
#include "dungeon/dungeon_radar.h"
#include "dungeon/model/dungeon_map.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/toolkit/sprite.h"

namespace {

using Door = KOTRIL_DungeonMapNode::Door;
using Cell = KOTRIL_DungeonMapUI;

// A hand-made maze: the current room (5, 9); (5, 8) visited, with a door to a missing room at (4, 8);
// (4, 9) and (5, 7) not visited beside visited rooms; (5, 6) not visited beside unvisited ones only.
std::shared_ptr<KOTRIL_DungeonMap> Maze() {
    auto map = std::make_shared<KOTRIL_DungeonMap>(10, 10);
    // SetDoor changes one room only, so a passage needs a call from each side.
    const auto link = [&](int x0, int y0, Door a, int x1, int y1, Door b) {
        map->GetRoom(x0, y0)->SetDoor(a, x1, y1);
        map->GetRoom(x1, y1)->SetDoor(b, x0, y0);
    };
    // The rooms go in before any link is made, because link uses the result of GetRoom without a
    // check.
    for (auto [x, y] : {std::pair{5, 9}, {5, 8}, {4, 9}, {5, 7}, {5, 6}}) map->PutRoom(x, y);
    link(5, 9, Door::kUp, 5, 8, Door::kDown);
    link(5, 9, Door::kLeft, 4, 9, Door::kRight);
    link(5, 8, Door::kUp, 5, 7, Door::kDown);
    link(5, 7, Door::kUp, 5, 6, Door::kDown);
    // Set from one side and without PutRoom(4, 8), which gives a door whose target room does not
    // exist.
    map->GetRoom(5, 8)->SetDoor(Door::kLeft, 4, 8);
    map->GetRoom(5, 9)->_roomVisited = map->GetRoom(5, 8)->_roomVisited = true;
    map->_data._currentRoomX = 5;
    map->_data._currentRoomY = 9;
    return map;
}

// Builds a small scene by hand, with the radar, its two buttons and six cells, over the maze
// above. The cells look up the shared map themselves, so a test can change a room's record and
// then let time pass to see the result.
class Minimap : public ::testing::Test {
protected:
    void SetUp() override {
        // The map has to be in place before the boot, because the cells read it while the scene
        // runs.
        KOTRIL_DungeonMap::SetInstance(Maze());
        driver = std::make_unique<HeadlessDriver>([this] {
            SceneManager::Register("Map", [this] {
                auto* radar = GameObject::Create("Radar")->AddComponent<KOTRIL_DungeonRadar>();
                auto* nodes = GameObject::Create("Nodes", radar->GetGameObject());
                radar->_nodes = Ref<GameObject>(nodes);
                radar->_buttonOpened = Ref<GameObject>(GameObject::Create("Opened", radar->GetGameObject()));
                radar->_buttonClosed = Ref<GameObject>(GameObject::Create("Closed", radar->GetGameObject()));
                // (0, 0) is a cell without a room; the other five match the rooms of the maze.
                for (auto [x, y] : {std::pair{0, 0}, {5, 9}, {5, 8}, {4, 9}, {5, 7}, {5, 6}}) {
                    auto* g = GameObject::Create("Cell" + std::to_string(x) + std::to_string(y), nodes);
                    g->AddComponent<Sprite>()->SetSprite("map", "Cell");
                    // Marks start shown, so that every hide is seen.
                    for (const char* m : {"Right", "Left", "Up", "Down"}) GameObject::Create(m, g);
                    auto* cell = g->AddComponent<Cell>();
                    cell->x = x;
                    cell->y = y;
                }
            });
        });
        ASSERT_TRUE(driver->Boot("Map"));
        driver->Step();
    }
    void TearDown() override {
        // The scene goes before the map, so no cell is left running when the instance becomes
        // null.
        driver.reset();
        KOTRIL_DungeonMap::SetInstance(nullptr);
    }
    GameObject* CellAt(int x, int y) const {
        return driver->Find("Radar/Nodes/Cell" + std::to_string(x) + std::to_string(y));
    }
    Sprite* SpriteAt(int x, int y) const { return CellAt(x, y)->GetComponent<Sprite>(); }
    // "1" per shown mark, children 0 to 3 (right, left, up, down).
    std::string Marks(int x, int y) const {
        // A room with doors to the left and up reads "0110".
        std::string s;
        for (std::size_t i = 0; i < 4; ++i) s += CellAt(x, y)->GetChild(i)->ActiveSelf() ? '1' : '0';
        return s;
    }

    // Being a member, it exists before SetUp runs and so also catches what is logged during the
    // boot.
    LogCapture log;
    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(Minimap, EachCellShowsItsRoomStateColourAndDoorMarks) {
    // Gives the cells time to take their look from the maze.
    driver->RunFor(0.2f);
    struct Case {
        int x, y;
        bool shown;
        Color color;
        std::string marks;
    } const cases[] = {
        {0, 0, false, Color::White(), "0000"},       // no room
        {5, 8, true, Cell::kVisited, "0011"},        // up and down; the missing room has none
        {4, 9, true, Cell::kNextToVisited, "1111"},  // unvisited rooms keep their marks
        {5, 7, true, Cell::kNextToVisited, "1111"}, {5, 6, true, Cell::kNotVisited, "1111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // A cell without a room is hidden by its renderer alone; its object stays active, so its
        // marks are checked too.
        EXPECT_EQ(SpriteAt(c.x, c.y)->rendererEnabled, c.shown);
        // The colour of a hidden cell is of no account and is not compared.
        if (c.shown) {
            EXPECT_EQ(SpriteAt(c.x, c.y)->color, c.color);
        }
        EXPECT_EQ(Marks(c.x, c.y), c.marks);
    }
    EXPECT_EQ(Marks(5, 9), "0110");  // the current room: left and up
    EXPECT_TRUE(log.Contains("non ho trovato la stanza dentro la mappa [4,8]"));

    // Entering (5, 8)'s neighbour turns it visited, and its marks follow.
    KOTRIL_DungeonMap::GetInstance()->GetRoom(5, 7)->_roomVisited = true;
    driver->RunFor(0.1f);
    EXPECT_EQ(SpriteAt(5, 7)->color, Cell::kVisited);
    EXPECT_EQ(Marks(5, 7), "0011");
    EXPECT_EQ(SpriteAt(5, 6)->color, Cell::kNextToVisited);
}

TEST_F(Minimap, TheCurrentRoomBlinksFromGreyToWhiteInAboutThreeSeconds) {
    Sprite* current = SpriteAt(5, 9);
    EXPECT_NEAR(current->color.r, 0.7f, 0.01f);
    float seconds = 0;
    float previous = current->color.r;
    bool rising = true;
    // Runs until the first step on which the colour gets darker, which leaves the brightest value
    // in previous. The limit of 6 seconds ends the loop if it does not turn back.
    while (seconds < 6 && current->color.r >= previous) {
        previous = current->color.r;
        driver->Step();
        seconds += driver->StepSeconds();
        rising = rising && current->color.r >= previous;
    }
    // It climbs to white, then turns back towards grey.
    EXPECT_NEAR(previous, 1, 0.01f);
    EXPECT_GT(seconds, 2.8f);
    EXPECT_LT(seconds, 3.3f);
    // Red and green stay equal, so the blink moves through greys without a tint.
    EXPECT_EQ(current->color.g, current->color.r);
}

TEST_F(Minimap, TheToggleHidesAndShowsTheCellsAndRestartsTheBlink) {
    auto* radar = driver->Find("Radar")->GetComponent<KOTRIL_DungeonRadar>();
    driver->RunFor(2);
    // The blink must be well above its start of 0.7 by now, or a restart could not be told from a
    // blink that simply went on.
    ASSERT_GT(SpriteAt(5, 9)->color.r, 0.85f);
    // "Opened" is the button shown while the cells are visible, so pressing it hides them and
    // brings up "Closed".
    radar->PressedOpened();
    EXPECT_FALSE(driver->IsActive("Radar/Nodes"));
    EXPECT_TRUE(driver->IsActive("Radar/Closed"));
    EXPECT_FALSE(driver->IsActive("Radar/Opened"));
    driver->RunFor(1);
    radar->PressedClosed();
    EXPECT_TRUE(driver->IsActive("Radar/Nodes"));
    EXPECT_FALSE(driver->IsActive("Radar/Closed"));
    EXPECT_TRUE(driver->IsActive("Radar/Opened"));
    // One frame after showing the cells the colour is back near 0.7. A blink that had been paused
    // would still be above 0.85.
    driver->Step();
    EXPECT_NEAR(SpriteAt(5, 9)->color.r, 0.7f, 0.01f);
}

}  // namespace
