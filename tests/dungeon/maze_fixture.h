#pragma once
// The maze scene headless and offline: the kept objects, the built-in dungeon content, a mission of the
// test's choice, and helpers to open a room, walk the interaction lock and tap what stands in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_door.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_room.h"
#include "dungeon/forziere.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/controller.h"
#include "foundation/file.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/touch_manager.h"
#include "support/dungeon_support.h"

class MazeFixture : public ::testing::Test {
protected:
    using Main = KOTRIL_DungeonMain;
    using Mission = KOTRIL_DungeonMenu::Mission;

    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = true;
        KOTRIL_GameData::DUNGEONMODE = true;
        KOTRIL_GameData::DungeonCurrentEnemyID = 0;
        KOTRIL_GameData::ClearDungeonCurrentEnemy();
        Main::_lastRoomX = Main::_lastRoomY = -1;
        Main::_showOnceTitle = true;
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        Util_File::UseTag("");
        Screen::width = 1280;
        Screen::height = 720;
        Random::Seed(7);
        // Every first-visit introduction already seen, unless a test clears a key.
        for (const char* key : {"_tutorialkillobject", "_tutorialfindobject1", "_tutorialfindobject2",
                                "_tutorialspecialcardexp", "__tutorialGetFirstBlackCard"})
            PlayerPrefs::SetInt(key, 1);
        driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
        BootScenes::PrepareStartAt("DungeonGame", false);
        content = InstallBuiltinDungeonData();
    }
    void TearDown() override {
        driver.reset();
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_DungeonMap::SetInstance(nullptr);
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = false;
        KOTRIL_GameData::DUNGEONMODE = false;
        KOTRIL_GameData::ClearDungeonCurrentEnemy();
        Input::Reset();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
    }

    Mission& StartMission(DungeonMissionMode mode, int count = 0,
                          DungeonMissionType type = DungeonMissionType::kEasy) {
        auto mission = std::make_unique<Mission>();
        mission->_name = "La prova";
        mission->_file = Mission::FileNameOf(mission->_name);
        mission->_mode = mode;
        mission->_type = type;
        mission->_findObjectsCount = count;
        KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
        return *KOTRIL_DungeonMenu::CurrentMission();
    }

    // Loads the scene and steps until the room takes presses (or the time runs out).
    bool OpenRoom(float seconds = 6) {
        if (SceneManager::CurrentScene() != "DungeonGame") driver->Boot("DungeonGame");
        return driver->RunUntil([] { return Main::Instance() && Main::Instance()->Enable(); }, seconds);
    }
    // After a scene change: the maze scene loaded again and ready.
    bool ReloadRoom(int loadsBefore, float seconds = 10) {
        return driver->RunUntil(
            [&] { return Loads() > loadsBefore && Main::Instance() && Main::Instance()->Enable(); }, seconds);
    }
    // How many times the maze scene has been loaded.
    static int Loads() {
        const auto& history = SceneManager::History();
        return static_cast<int>(std::count(history.begin(), history.end(), "DungeonGame"));
    }

    // A stored maze of the current mission: rooms at the cells, each joined to its neighbours, the current
    // one visited; `edit` changes it before it is saved. The scene then loads it from the record.
    void StoreMaze(const std::vector<std::pair<int, int>>& cells, std::pair<int, int> at,
                   const std::function<void(KOTRIL_DungeonMap&)>& edit = nullptr) {
        auto map = std::make_shared<KOTRIL_DungeonMap>(10, 10);
        map->_nameDungeon = KOTRIL_DungeonMenu::CurrentMission()->_file;
        map->_dungeonGameData =
            std::make_shared<KOTRIL_DungeonGameData::Dungeon>(*content->Dungeons().front());
        for (auto [x, y] : cells) map->PutRoom(x, y)->_indexGfxRoom = 0;
        using Door = KOTRIL_DungeonMapNode::Door;
        for (auto [x, y] : cells) {
            KOTRIL_DungeonMapNode* room = map->GetRoom(x, y);
            if (map->GetRoom(x - 1, y)) room->SetDoor(Door::kLeft, x - 1, y);
            if (map->GetRoom(x + 1, y)) room->SetDoor(Door::kRight, x + 1, y);
            if (map->GetRoom(x, y - 1)) room->SetDoor(Door::kUp, x, y - 1);
            if (map->GetRoom(x, y + 1)) room->SetDoor(Door::kDown, x, y + 1);
        }
        map->_data._countRoom = static_cast<int>(cells.size());
        map->_data._maxRooms = static_cast<int>(cells.size());
        // The record holds the count still to find; loading hands it back to the mission.
        map->_data._findObjectsCount = KOTRIL_DungeonMenu::CurrentMission()->_findObjectsCount;
        map->_data._currentRoomX = at.first;
        map->_data._currentRoomY = at.second;
        map->GetRoom(at.first, at.second)->_roomVisited = true;
        if (edit) edit(*map);
        map->Save();
    }
    static KOTRIL_DungeonMapNode* Here() { return Map() ? Map()->GetCurrentRoom() : nullptr; }

    static Main* Maze() { return Main::Instance(); }
    static KOTRIL_DungeonMap* Map() { return KOTRIL_DungeonMap::GetInstance(); }
    static KOTRIL_DungeonRoom* View() { return Maze() ? Maze()->Room() : nullptr; }

    void Tap(GameObject* g) {
        ASSERT_NE(g, nullptr);
        HeadlessInput::PressOn(g);
        driver->Step(1);
        HeadlessInput::ReleaseOn(g);
        driver->Step(1);
    }
    // Pages through the overlay on show until it removes itself.
    void FinishTutorial() {
        for (int i = 0; i < 4000 && GameObject::FindWithTag("Tutorial"); ++i) {
            auto* tutorial = GameObject::FindWithTag("Tutorial")->GetComponent<KOTRIL_Tutorial>();
            if (tutorial && tutorial->HandShown()) {
                driver->Press({5, 5});
                driver->Step(1);
                driver->Release({5, 5});
            }
            driver->Step(1);
        }
    }

    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_DungeonGameData* content = nullptr;
};
