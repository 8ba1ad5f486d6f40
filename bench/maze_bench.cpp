// The maze screen headless at 1/60 s, drawn offscreen at 1280 x 720. Goals: one frame in a room with four
// figures, a chest and the screen's controls, update and draw, under 2 ms; a room change (the scene loaded
// again, the maze read from its record and saved twice by the start) under 30 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "bench/frame_split.h"
#include "core/model/game_data.h"
#include "dungeon/dungeon_game_data.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

using Opponent = KOTRIL_DungeonMapNodeAvatar;

struct Maze {
    std::unique_ptr<HeadlessDriver> driver;

    Maze() {
        Log::SetEcho(false);
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = true;
        KOTRIL_GameData::DUNGEONMODE = true;
        Random::Seed(5);
        for (const char* key : {"_tutorialkillobject", "_tutorialfindobject1", "_tutorialfindobject2"})
            PlayerPrefs::SetInt(key, 1);
        driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
        PlatformRuntime::OpenDisplay(true, 1280, 720);
        BootScenes::PrepareStartAt("DungeonGame", false);
        auto* content = GameObject::Create("DungeonGameData")->AddComponent<KOTRIL_DungeonGameData>();
        content->_loadOnStart = false;
        content->ReadText(content->_dungeonXML);

        auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
        mission->_name = "Bench maze";
        mission->_file = KOTRIL_DungeonMenu::Mission::FileNameOf(mission->_name);
        KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
        // A grown maze whose first room holds four opponents and a chest.
        KOTRIL_DungeonMap& map =
            KOTRIL_DungeonMap::Create(KOTRIL_DungeonMenu::CurrentMission()->_file, "", 12, 10, 10, true);
        KOTRIL_DungeonMapNode* room = map.GetCurrentRoom();
        room->_avatars.clear();
        for (int i = 0; i < 4; ++i) room->_avatars.push_back(std::make_shared<Opponent>(i));
        room->_bonus = KOTRIL_TypeBonus::kBonus;
        map.Save();
        driver->Boot("DungeonGame");
        driver->RunUntil(
            [] { return KOTRIL_DungeonMain::Instance() && KOTRIL_DungeonMain::Instance()->Enable(); }, 6);
    }
};

// Kept to the end of the program: the engine's objects are not torn down after the display has gone.
Maze& Shared() {
    static Maze* maze = new Maze();
    return *maze;
}

void BM_MazeFrame(benchmark::State& state) {
    Maze& maze = Shared();
    if (!KOTRIL_DungeonMain::Instance() || KOTRIL_DungeonMain::Instance()->Avatars().size() != 4) {
        state.SkipWithError("the room did not open with its four figures");
        return;
    }
    TimeFrames(state, maze.driver->StepSeconds());
}
BENCHMARK(BM_MazeFrame)->Unit(benchmark::kMillisecond);

void BM_RoomChange(benchmark::State& state) {
    Maze& maze = Shared();
    for (auto _ : state) {
        SceneManager::LoadSceneNow("DungeonGame");
        Engine::Frame(maze.driver->StepSeconds());  // the start: maze read, room built, two saves
    }
    if (!KOTRIL_DungeonMain::Instance()) state.SkipWithError("no maze screen after the load");
}
BENCHMARK(BM_RoomChange)->Unit(benchmark::kMillisecond);

}  // namespace
