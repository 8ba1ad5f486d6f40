// The maze screen headless at 1/60 s, drawn offscreen at 1280 x 720. Goals: one frame in a room with four
// figures, a chest and the screen's controls, update and draw, under 2 ms; a room change (the next room's
// scene loaded, the maze read from its record and saved twice by the start, and its first frame) under
// 30 ms; and through a door as a player goes (the press, the doors closing, the loading scene, the next
// room opening), no frame over 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "bench/frame_split.h"
#include "core/model/game_data.h"
#include "dungeon/dungeon_door.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_room.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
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

// Two neighbouring rooms, emptied so their doors stand open; the first one current and built.
struct Corridor {
    KOTRIL_DungeonMapNode* rooms[2] = {nullptr, nullptr};
    bool ready = false;
};

Corridor& TheCorridor() {
    static Corridor corridor = [] {
        Corridor c;
        Maze& maze = Shared();
        KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
        KOTRIL_DungeonMapNode* room = map ? map->GetCurrentRoom() : nullptr;
        if (!room) return c;
        for (const auto& door : room->_doors)
            if (door && !c.rooms[1]) c.rooms[1] = map->GetRoom(door->_x, door->_y);
        c.rooms[0] = room;
        if (!c.rooms[1]) return c;
        for (KOTRIL_DungeonMapNode* r : c.rooms) {
            if (!r->IsVisited()) r->SetAsVisited();
            r->_avatars.clear();
            r->_bonus = KOTRIL_TypeBonus::kNone;
            r->_roomEmpty = true;
        }
        map->Save();
        SceneManager::LoadSceneNow("DungeonGame");
        c.ready = maze.driver->RunUntil(
            [] { return KOTRIL_DungeonMain::Instance() && KOTRIL_DungeonMain::Instance()->Enable(); }, 10);
        return c;
    }();
    return corridor;
}

// The other room of the corridor: its scene loaded (the maze read, the room built, two saves) and its
// first frame.
void BM_RoomChange(benchmark::State& state) {
    Corridor& c = TheCorridor();
    if (!c.ready) return state.SkipWithError("no two open rooms");
    int next = 1;
    for (auto _ : state) {
        KOTRIL_DungeonMap::GetInstance()->SetCurrentRoom(c.rooms[next]->_x, c.rooms[next]->_y);
        SceneManager::LoadSceneNow("DungeonGame");
        Engine::Frame(Shared().driver->StepSeconds());
        next = 1 - next;
    }
    if (!KOTRIL_DungeonMain::Instance()) state.SkipWithError("no maze screen after the load");
}
BENCHMARK(BM_RoomChange)->Unit(benchmark::kMillisecond);

// Through the open door to the other room and back, as a player goes: every frame from the press until the
// next room takes presses again, each printed apart (median, 99th percentile, worst).
void BM_DoorChange(benchmark::State& state) {
    Corridor& c = TheCorridor();
    if (!c.ready) return state.SkipWithError("no two open rooms");
    const float step = Shared().driver->StepSeconds();
    std::vector<double> frames;
    const auto ready = [] {
        return KOTRIL_DungeonMain::Instance() && KOTRIL_DungeonMain::Instance()->Enable();
    };
    for (auto _ : state) {
        state.PauseTiming();
        const bool standing = Shared().driver->RunUntil(ready, 10);
        state.ResumeTiming();
        if (!standing) return state.SkipWithError("the room does not take presses");
        KOTRIL_DungeonMain* main = KOTRIL_DungeonMain::Instance();
        KOTRIL_DungeonRoom* view = main ? main->Room() : nullptr;
        KOTRIL_DungeonDoor* door = nullptr;
        for (int side = 0; view && side < 4 && !door; ++side)
            if (KOTRIL_DungeonDoor* d = view->Door(side);
                d && d->_room && d->IsOpened() && d->GetGameObject()->ActiveInHierarchy())
                door = d;
        if (!door) return state.SkipWithError("no open door");
        const int tx = door->_room->_x, ty = door->_room->_y;
        const auto there = [tx, ty] {
            const KOTRIL_DungeonMapNode* at = KOTRIL_DungeonMap::GetInstance()->GetCurrentRoom();
            return at && at->_x == tx && at->_y == ty;
        };
        const Ref<KOTRIL_DungeonMain> old(main);
        door->OpenPressed();
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            Engine::Frame(step);
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            const auto* now = KOTRIL_DungeonMain::Instance();
            if (!old && now && now->Enable() && there()) break;
        }
        if (!there()) return state.SkipWithError("the next room did not open");
    }
    state.counters["frames_per_change"] =
        static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
    ReportFrames(state, std::move(frames));
}
BENCHMARK(BM_DoorChange)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
