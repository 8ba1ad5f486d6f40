// Growing a maze of 14 rooms with its start room's opponents, as the maze scene does when a mission
// begins, over 10,000 seeds (goal: a mean under 0.2 ms and a worst under 2 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {

// Grows one maze per seed in a headless world with a temporary data folder, preferences held in
// memory and a hard mission set as current. Sums and maxima gathered over the seeds become
// counters and one printed line, and the shared state is cleared at the end.
void MazeOfFourteenRooms(benchmark::State& state) {
    Log::SetEcho(false);
    char tmpl[] = "/tmp/kotril-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so the same buffer later names the folder to remove.
    if (mkdtemp(tmpl)) DataFolder::SetRoot(tmpl);
    PlayerPrefs::UseMemoryStore();
    HeadlessDriver driver;
    auto* content = GameObject::Create("DungeonGameData")->AddComponent<KOTRIL_DungeonGameData>();
    content->_loadOnStart = false;
    content->ReadText(content->_dungeonXML);
    for (const auto& kind : content->Dungeons()) kind->_xmlComputeExp = content->FormulaText(kind->_expFile);
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    mission->_type = DungeonMissionType::kHard;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));

    constexpr int kSeeds = 10000;
    double total = 0, worst = 0;
    int worstPasses = 0, worstDraws = 0, saves = 0, opponents = 0;
    for (auto _ : state) {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            // Seeding from the loop number gives each run the same sequence of seeds, so results
            // can be compared between runs.
            Random::Seed(static_cast<std::uint32_t>(seed));
            // An unset counter reads as 1. The growth across Create is added to saves: 5 before
            // and 8 after adds 3.
            const int before = PlayerPrefs::GetInt(KOTRIL_DungeonMapNodeAvatar::kCounterKey, 1);
            // Only Create runs between the two clock readings; seeding, preference reads and
            // statistics stay out of ms.
            const auto start = std::chrono::steady_clock::now();
            KOTRIL_DungeonMap& map = KOTRIL_DungeonMap::Create("bench", "", 14, 10, 10, true);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(map.GetCurrentRoom());
            total += ms;
            worst = std::max(worst, ms);
            // The two maxima are kept apart, so they may come from different seeds.
            worstPasses = std::max(worstPasses, map.LastStats().passes);
            worstDraws = std::max(worstDraws, map.LastStats().chestDraws);
            // Every opponent built stores its advanced counter once.
            saves += PlayerPrefs::GetInt(KOTRIL_DungeonMapNodeAvatar::kCounterKey, 1) - before;
            opponents += static_cast<int>(map.GetCurrentRoom()->_avatars.size());
        }
    }
    // As a double, this keeps the fraction when the integer totals are divided by it: 25,000 saves
    // over 10,000 mazes gives 2.5.
    const double mazes = static_cast<double>(kSeeds) * static_cast<double>(state.iterations());
    state.counters["mean_ms"] = total / mazes;
    state.counters["worst_ms"] = worst;
    state.counters["worst_passes"] = worstPasses;
    state.counters["worst_chest_draws"] = worstDraws;
    state.counters["prefs_saves_per_maze"] = saves / mazes;
    state.counters["opponents_per_maze"] = opponents / mazes;
    std::printf(
        "maze of 14 rooms over %d seeds: mean %.4f ms, worst %.4f ms, worst passes %d, worst chest draws %d, "
        "stored-preference saves per maze %.2f\n",
        kSeeds, total / mazes, worst, worstPasses, worstDraws, saves / mazes);
    // The mission and the map are reached through static setters and would outlive this function,
    // so they are cleared while the driver still exists.
    KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
    KOTRIL_DungeonMap::SetInstance(nullptr);
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    Log::SetEcho(true);
}
// One iteration already covers all 10,000 seeds, so the time the library reports is for the whole
// batch; mean_ms holds the time per maze.
BENCHMARK(MazeOfFourteenRooms)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
