// Saving and loading a maze of 14 rooms with four opponents in each, as the maze scene does twice per
// room visit (goal: each under 5 ms). Prints the stored record's size and the LZF ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {

// Times saving and loading of one maze that is grown, marked as visited and stored before the
// timed loop starts. The constructor makes the whole set-up and the destructor undoes it, so each
// benchmark just holds a Maze as a local. After the loop, Report writes the grid once more to
// measure its sizes.
struct Maze {
    Maze() {
        Log::SetEcho(false);
        if (mkdtemp(dir)) DataFolder::SetRoot(dir);
        PlayerPrefs::UseMemoryStore();
        content = GameObject::Create("DungeonGameData")->AddComponent<KOTRIL_DungeonGameData>();
        content->_loadOnStart = false;
        content->ReadText(content->_dungeonXML);
        for (const auto& kind : content->Dungeons()) {
            kind->_xmlComputeExp = content->FormulaText(kind->_expFile);
            // Both bounds are set to 4 before the map is created, which leaves no range for the
            // number of opponents to vary in.
            kind->_minAvatarForRoom = kind->_maxAvatarForRoom = 4;
        }
        Random::Seed(11);
        map = &KOTRIL_DungeonMap::Create("bench.bin", "", 14, 10, 10, true);
        // Slots of the grid can be empty, so each one is tested before use, here and in the counts
        // below.
        for (auto& room : map->_data._rooms)
            if (room) room->SetAsVisited();
        // This first save gives LoadMaze a record to read, as it never saves one itself.
        map->Save();
    }
    // This body runs before the members are destroyed, so the map and preferences are let go while
    // the driver is still alive.
    ~Maze() {
        KOTRIL_DungeonMap::SetInstance(nullptr);
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Log::SetEcho(true);
    }
    int Rooms() const {
        int n = 0;
        for (const auto& room : map->_data._rooms) n += room ? 1 : 0;
        return n;
    }
    int Opponents() const {
        int n = 0;
        for (const auto& room : map->_data._rooms) n += room ? static_cast<int>(room->_avatars.size()) : 0;
        return n;
    }

    char dir[32] = "/tmp/kotril-bench-XXXXXX";
    HeadlessDriver driver;
    KOTRIL_DungeonGameData* content = nullptr;
    KOTRIL_DungeonMap* map = nullptr;
};

void Report(benchmark::State& state, const Maze& maze, const char* what) {
    auto file = Util_File::OpenWrite("size", 65536);
    maze.map->_data.Write(*file);
    // The position is read before Close, while it still tells the uncompressed size.
    const int raw = file->Position();
    const std::string packed = file->Close(false, true);
    const std::string stored = PlayerPrefs::GetString(Util_File::TAG() + maze.map->FileName());
    state.counters["rooms"] = maze.Rooms();
    state.counters["opponents"] = maze.Opponents();
    state.counters["grid_bytes"] = raw;
    state.counters["grid_base64_bytes"] = static_cast<double>(packed.size());
    state.counters["stored_record_bytes"] = static_cast<double>(stored.size());
    // Base64 spends 4 characters on 3 bytes, so 4,000 characters stand for about 3,000 bytes;
    // padding can make this up to 2 bytes too high.
    const double lzf = static_cast<double>(packed.size()) * 3.0 / 4.0;
    state.counters["lzf_ratio"] = lzf / raw;
    std::printf(
        "%s: %d rooms, %d opponents, grid %d bytes, LZF about %.0f bytes (ratio %.2f), stored record %zu "
        "chars\n",
        what, maze.Rooms(), maze.Opponents(), raw, lzf, lzf / raw, stored.size());
}

void SaveMaze(benchmark::State& state) {
    Maze maze;
    for (auto _ : state) maze.map->Save();
    Report(state, maze, "save");
}
BENCHMARK(SaveMaze)->Unit(benchmark::kMillisecond);

void LoadMaze(benchmark::State& state) {
    Maze maze;
    for (auto _ : state) {
        // A new map in each iteration keeps loads independent, but its construction and
        // destruction are timed too.
        KOTRIL_DungeonMap loaded(10, 10);
        loaded._nameDungeon = maze.map->_nameDungeon;
        benchmark::DoNotOptimize(loaded.Load());
    }
    Report(state, maze, "load");
}
BENCHMARK(LoadMaze)->Unit(benchmark::kMillisecond);

}  // namespace
