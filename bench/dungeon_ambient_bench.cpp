// Five minutes of a maze room and of the mission board, headless and drawn at 1280 x 720 with every ambient
// effect on (fog puffs, dragonflies, blinking totems, fog banks) and, in the maze, the 100 minimap cells
// refreshing every 0.05 s and the progress text. Goals: update + draw under 2 ms a frame, and the live
// effect objects bounded (peak printed as a counter). Also the board's opening from its load (the map's
// zoom tied to the 1.5 s blur that clears) and a mission's box open over the blurred board: median under
// 2 ms, 99th percentile under 4 ms, no frame over 8 ms, the blur itself under 1 ms, and the resident memory
// at its peak under 100 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "bench/frame_split.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_fog.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/libellula.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/camera_blur.h"
#include "foundation/controller.h"
#include "foundation/file.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/blur_effect.h"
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
    KOTRIL_DungeonGameData::Done = true;  // the dungeon's content is read: the board makes its missions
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

// The process's resident memory at its peak so far, in MB.
double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The board from its load: each iteration a fresh board, its first 3.5 s (the opening's blur clears over
// 1.5 s once the doors opened, and the map zooms out with it) timed frame by frame.
void BM_BoardOpening(benchmark::State& state) {
    std::vector<double> frames;
    long blurred = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto driver = Prepare("DungeonMenu");
        driver->Boot("DungeonMenu");
        state.ResumeTiming();
        for (int frame = 0; frame < 210; ++frame) {
            const double start = ThreadMilliseconds();
            Engine::Frame(kStep);
            frames.push_back(ThreadMilliseconds() - start);
        }
        state.PauseTiming();
        if (Util_CameraBlur* blur = Util_CameraBlur::getInstance())
            if (auto* effect = blur->GetComponent<BlurEffect>()) blurred += effect->Blurred();
        driver.reset();
        state.ResumeTiming();
    }
    state.counters["frames_blurred"] = static_cast<double>(blurred) / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = PeakMb();
    ReportFrames(state, std::move(frames));
}
BENCHMARK(BM_BoardOpening)->Unit(benchmark::kMillisecond)->Iterations(3);

// A mission's box open over the board, its blur at full strength and the board still under it.
void BM_BoardMissionBox(benchmark::State& state) {
    auto driver = Prepare("DungeonMenu");
    driver->Boot("DungeonMenu");
    driver->RunFor(4);  // past the opening
    auto* board = GameObject::FindObjectOfType<KOTRIL_DungeonMenu>();
    // A first visit's overlays read through as a player taps them, until the board takes presses.
    for (int frame = 0; board && frame < 60 * 120 && !(board->_enable && !board->_currentMissions.empty());
         ++frame) {
        auto* tutorial = board->_tutorial ? board->_tutorial->GetComponent<KOTRIL_Tutorial>() : nullptr;
        if (tutorial && tutorial->HandShown()) {
            driver->Press({5, 5});
            driver->Step();
            driver->Release({5, 5});
        }
        driver->Step();
    }
    GameObject* node =
        board && !board->_currentMissions.empty() ? board->_currentMissions.front()._data.Get() : nullptr;
    auto* mission = node ? node->GetComponent<KOTRIL_DungeonMapNodeMission>() : nullptr;
    if (!mission) return state.SkipWithError("no mission on the board");
    board->OnPressedMission(mission);
    driver->RunFor(1);  // the box open, the blur in
    Util_CameraBlur* blur = Util_CameraBlur::getInstance();
    BlurEffect* effect = blur ? blur->GetComponent<BlurEffect>() : nullptr;
    if (!effect || !effect->IsActiveAndEnabled() || effect->Factor() <= 1)
        return state.SkipWithError("no blur under the box");
    const long blurred = effect->Blurred(), reused = effect->Reused();
    TimeFrames(state, kStep);
    state.counters["blurred"] = static_cast<double>(effect->Blurred() - blurred);
    state.counters["blur_kept"] = static_cast<double>(effect->Reused() - reused);
    state.counters["peak_rss_MB"] = PeakMb();
    driver.reset();
}
BENCHMARK(BM_BoardMissionBox)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
