// The developer scene for mazes, started by name as "--scene" starts it: a maze of 15 rooms walked by
// presses on the minimap's cells, a new one grown and the stored one read back by its two buttons.
#include "dungeon/test_dungeon_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "app/scene_table.h"
#include "core/model/game_data.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"

namespace {

using Dev = KOTRIL_TestDungeonMap;
using Node = KOTRIL_DungeonMapNode;

class TestDungeonMapScene : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        ClassEvents::ResetAll();
        KOTRIL_GameData::OFFLINE = true;
        KOTRIL_DungeonGameData::Done = false;
        driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
    }
    void TearDown() override {
        driver.reset();
        PlatformRuntime::CloseDisplay();
        KOTRIL_DungeonMap::SetInstance(nullptr);
        KOTRIL_GameData::OFFLINE = false;
        KOTRIL_DungeonGameData::Done = false;
        Util_File::UseTag("");
    }
    static KOTRIL_DungeonMap* Map() { return KOTRIL_DungeonMap::GetInstance(); }
    static std::pair<int, int> Here() {
        const Node* room = Map()->GetCurrentRoom();
        return {room->_x, room->_y};
    }
    std::string Shown(const std::string& path) const {
        return driver->Find(std::string(Dev::kSceneName) + "/" + path)->GetComponent<TextMesh>()->Text();
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, std::string(Dev::kSceneName) + "/" + path)) << path;
        driver->Step(2);
    }
    void TapCell(int x, int y) { Tap("MiniMap/Nodes/Cell" + std::to_string(x) + "_" + std::to_string(y)); }

    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(TestDungeonMapScene, WalksItsMazeByTheMinimapAndGrowsAndReadsMazes) {
    ASSERT_TRUE(driver->Boot(Dev::kSceneName)) << "in the scene table";
    ASSERT_TRUE(driver->RunUntil([] { return Map() != nullptr; }, 5));
    EXPECT_EQ(Map()->MaxRooms(), Dev::kRooms);
    EXPECT_TRUE(Util_File::Exists(std::string(Dev::kMazeName) + ".dat", true));
    EXPECT_EQ(Here(), (std::pair{5, 9}));
    EXPECT_NE(Shown("Info").find("room (5, 9)"), std::string::npos) << Shown("Info");

    // A room without a door from here: the press does nothing.
    std::optional<std::pair<int, int>> far;
    const Node* start = Map()->GetCurrentRoom();
    for (const auto& room : Map()->_data._rooms) {
        if (!room || room.get() == start) continue;
        bool linked = false;
        for (const auto& d : start->_doors) linked = linked || (d && d->_x == room->_x && d->_y == room->_y);
        if (!linked) far = std::pair{room->_x, room->_y};
    }
    ASSERT_TRUE(far);
    TapCell(far->first, far->second);
    EXPECT_EQ(Here(), (std::pair{5, 9}));

    // Through a door: the room becomes the current one, visited, and its opponents stand on the spots.
    std::optional<std::pair<int, int>> next;
    for (const auto& d : start->_doors)
        if (d && !next) next = std::pair{d->_x, d->_y};
    ASSERT_TRUE(next);
    TapCell(next->first, next->second);
    ASSERT_EQ(Here(), *next);
    const Node* room = Map()->GetCurrentRoom();
    EXPECT_TRUE(room->IsVisited());
    ASSERT_FALSE(room->_avatars.empty());
    for (std::size_t i = 0; i < static_cast<std::size_t>(Dev::kSpots); ++i)
        EXPECT_EQ(Shown("Spots/Spot" + std::to_string(i)).empty(), i >= room->_avatars.size()) << i;
    EXPECT_NE(Shown("Spots/Spot0").find("strength"), std::string::npos) << Shown("Spots/Spot0");
    std::filesystem::path shot = std::filesystem::path(KOTRIL_BINARY_DIR) / "test_dungeon_map.png";
    EXPECT_TRUE(HeadlessTouch::Screenshot(shot));
    std::cout << "screenshot: " << shot.string() << "\n";

    // "Create" reads the stored maze back, where it was left; "New" grows a fresh one from the start.
    const KOTRIL_DungeonMap* before = Map();
    Tap("ButtonCreate");
    EXPECT_NE(Map(), before);
    EXPECT_EQ(Here(), *next);
    EXPECT_TRUE(Map()->GetCurrentRoom()->IsVisited());
    Tap("ButtonNew");
    EXPECT_EQ(Here(), (std::pair{5, 9}));
    EXPECT_EQ(Map()->MaxRooms(), Dev::kRooms);
    EXPECT_NE(Shown("Info").find("room (5, 9)"), std::string::npos);
}

}  // namespace
