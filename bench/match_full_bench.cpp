// A whole offline match, headless at 1/60 s as `kotril --headless` runs it: from loading "FakeGame" to
// "FakeMainMenu", five animals, two specials and two black cards a side, with the end of the match
// (experience, counters, prize, coins, black-card uses, exit overlay). Goal: under 8 s wall.
// Prints the frames, the simulated seconds and the wall time of each run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/boot_scenes.h"
#include "battle/game_arcade.h"
#include "battle/game_scene.h"
#include "bench/bench_setup.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/storage/player_prefs.h"
#include "server/server_callback.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kBudgetFrames = 60 * 600;

void BM_WholeOfflineMatch(benchmark::State& state) {
    long frames = 0;
    double wallSeconds = 0;
    bool reached = true;
    for (auto _ : state) {
        PrepareOfflineMatch();
        Engine::Frame(kStep);

        const auto started = std::chrono::steady_clock::now();
        SceneManager::LoadScene("FakeGame");
        long n = 0;
        for (; n < kBudgetFrames && SceneManager::CurrentScene() != "FakeMainMenu"; ++n) Engine::Frame(kStep);
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        frames = n;
        reached = reached && SceneManager::CurrentScene() == "FakeMainMenu";
        state.SetIterationTime(wallSeconds);
    }
    Engine::Reset();
    ClassEvents::ResetAll();
    if (!reached) {
        state.SkipWithError("the match did not reach FakeMainMenu");
        return;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["simulated_s"] = frames * kStep;
    std::printf(
        "whole offline match FakeGame -> FakeMainMenu: %ld frames, %.1f s simulated, %.2f s wall "
        "(goal < 8 s wall)\n",
        frames, frames * kStep, wallSeconds);
}
BENCHMARK(BM_WholeOfflineMatch)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
