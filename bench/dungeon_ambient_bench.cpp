// Five minutes of a maze room and of the mission board, headless and drawn at 1280 x 720 with every ambient
// effect on (fog puffs, dragonflies, blinking totems, fog banks, the board's zoom) and, in the maze, the
// 100 minimap cells refreshing every 0.05 s and the progress text. Goals: update + draw under 2 ms a frame,
// and the live effect objects bounded (peak printed as a counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "bench/frame_split.h"
#include "core/model/game_data.h"
#include "dungeon/dungeon_fog.h"
#include "dungeon/dungeon_game_data.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/libellula.h"
#include "foundation/controller.h"
#include "foundation/file.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kFiveMinutes = 5 * 60 * 60;

int LiveEffects() {
    return static_cast<int>(GameObject::FindObjectsOfType<KOTRIL_DungeonFog>().size() +
                            GameObject::FindObjectsOfType<KOTRIL_DungeonMapFog>().size() +
                            GameObject::FindObjectsOfType<KOTRIL_LibellulaState>().size());
}

std::unique_ptr<HeadlessDriver> Prepare(const char* scene) {
    Log::SetEcho(false);
    PlayerPrefs::UseMemoryStore();
    ClassEvents::ResetAll();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::OFFLINE = true;
    KOTRIL_GameData::DUNGEONMODE = true;
    Util_Controller::ResetForTests();
    Util_File::UseTag("");
    Random::Seed(11);
    for (const char* key : {"_tutorialkillobject", "_tutorialfindobject1", "_tutorialfindobject2",
                            "_tutorialspecialcardexp", "__tutorialGetFirstBlackCard"})
        PlayerPrefs::SetInt(key, 1);
    auto driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
    BootScenes::PrepareStartAt(scene, false);
    auto* content = GameObject::Create("DungeonGameData")->AddComponent<KOTRIL_DungeonGameData>();
    content->_loadOnStart = false;
    content->ReadText(content->_dungeonXML);
    PlatformRuntime::OpenDisplay(true, 1280, 720);
    return driver;
}

// Times five minutes of frames, sampling the live effect objects twice a second.
void FiveMinutes(benchmark::State& state) {
    int frame = 0, peak = 0;
    TimeFrames(state, kStep, [&frame, &peak] {
        if (++frame % 30 == 0) peak = std::max(peak, LiveEffects());
    });
    state.counters["peak_effect_objects"] = peak;
}

void BM_MazeRoomFiveMinutes(benchmark::State& state) {
    auto driver = Prepare("DungeonGame");
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    mission->_name = "Bench maze";
    mission->_file = KOTRIL_DungeonMenu::Mission::FileNameOf(mission->_name);
    mission->_mode = DungeonMissionMode::kKillThemAll;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    const auto ready = [] {
        return KOTRIL_DungeonMain::Instance() && KOTRIL_DungeonMain::Instance()->Enable();
    };
    driver->Boot("DungeonGame");
    if (!driver->RunUntil(ready, 10)) return state.SkipWithError("the maze room did not open");
    // Dragonflies fly only in rooms of picture index 4 or less: show such a room.
    KOTRIL_DungeonMapNode* room = KOTRIL_DungeonMap::GetInstance()->GetCurrentRoom();
    if (room->_indexGfxRoom > 4) {
        room->_indexGfxRoom = 0;
        SceneManager::LoadScene("DungeonGame");
        driver->Step();
        if (!driver->RunUntil(ready, 10)) return state.SkipWithError("the maze room did not reopen");
    }
    FiveMinutes(state);
    state.counters["figures"] = static_cast<double>(KOTRIL_DungeonMain::Instance()->Avatars().size());
    driver.reset();
    KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
    KOTRIL_DungeonMap::SetInstance(nullptr);
}
BENCHMARK(BM_MazeRoomFiveMinutes)->Iterations(kFiveMinutes)->Unit(benchmark::kMillisecond);

void BM_BoardFiveMinutes(benchmark::State& state) {
    auto driver = Prepare("DungeonMenu");
    driver->Boot("DungeonMenu");
    driver->RunFor(3);  // past the opening and its zoom
    FiveMinutes(state);
    driver.reset();
}
BENCHMARK(BM_BoardFiveMinutes)->Iterations(kFiveMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
