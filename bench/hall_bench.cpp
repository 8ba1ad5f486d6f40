// Start to a usable hall: offline and headless, from a data folder past its first start, the wall time
// from the first scene to the first frame on which the hall's bar is enabled with the figures standing
// (the daily dialog, offered once per run, is tapped away as a player would). Goals: under 1 s and a
// peak RSS under 150 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/command_line.h"
#include "app/platform_setup.h"
#include "app/scene_table.h"
#include "bench/bench_setup.h"
#include "core/model/game_data.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {

void BM_StartToUsableHall(benchmark::State& state) {
    AppOptions options;
    options.headless = true;
    SetCurrentOptions(options);
    Engine::SetHeadless(true);
    SetupPlatform(options);
    double worstSeconds = 0;
    int frames = 0;
    int figures = 0;
    for (auto _ : state) {
        char tmpl[] = "/tmp/kotril-hall-bench-XXXXXX";
        if (!mkdtemp(tmpl)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        DataFolder::SetRoot(tmpl);
        PlayerPrefs::UseMemoryStore();
        PlayerPrefs::SetInt("_tutorial1", 1);  // past the first start
        ClassEvents::ResetAll();
        KOTRIL_MainMenuController::ResetStaticsForTests();
        KOTRIL_GameData::ResetForTests();

        const auto start = std::chrono::steady_clock::now();
        bool usable = false;
        {
            HeadlessDriver driver(RegisterScenes);
            driver.Boot(kFirstScene);
            frames = RunToUsableHall(driver, 60 * 60);
            usable = frames >= 0;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            if (Ref<KOTRIL_MainMenuController> hall = KOTRIL_MainMenuController::Instance())
                figures = static_cast<int>(hall->_avatars.size());
            worstSeconds = std::max(worstSeconds, seconds);
        }
        std::filesystem::remove_all(tmpl);
        if (!usable) {
            state.SkipWithError("the hall never became usable");
            break;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["peak_rss_MB"] = rssMb;
    std::printf(
        "start to a usable hall (%d frames, %d figures): worst %.3f s (goal < 1 s), peak RSS %.1f MB "
        "(goal < 150 MB)\n",
        frames, figures, worstSeconds, rssMb);
    ShutdownPlatform();
}
BENCHMARK(BM_StartToUsableHall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
