// Wall time and peak memory of a headless offline start from an empty data folder to the hall's first
// frame: the whole `kotril` process. Goals: under 1 s and under 150 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program beside this benchmark's folder (build/bench/.. -> build/kotril), or $KOTRIL_BIN.
std::string ProgramPath() {
    if (const char* bin = std::getenv("KOTRIL_BIN")) return bin;
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    for (auto dir = self.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::exists(dir / "kotril")) return (dir / "kotril").string();
    return "kotril";
}

void BM_HeadlessStartToHall(benchmark::State& state) {
    std::string program = ProgramPath();
    double worstRssMb = 0;
    for (auto _ : state) {
        char tmpl[] = "/tmp/kotril-bench-XXXXXX";
        if (!mkdtemp(tmpl)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        std::vector<std::string> args = {program,     "--headless", "--seconds",  "30",
                                         "--exit-on", "MainMenu",   "--data-dir", tmpl};
        // Drawn: every frame is drawn offscreen, as a player's window would show them (`--screenshots` draws
        // each frame and keeps a picture of each scene passed; `--screenshot` would draw the last one only).
        if (state.range(0)) {
            args.push_back("--screenshots");
            args.push_back(std::string(tmpl) + "/scenes");
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int rc = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) {
            state.SkipWithError(("cannot start " + program).c_str());
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worstRssMb = std::max(worstRssMb, usage.ru_maxrss / 1024.0);
        std::filesystem::remove_all(tmpl);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
    }
    state.counters["peak_rss_MB"] = worstRssMb;
    std::printf("headless start to the hall%s: peak RSS %.1f MB (goal < 150 MB), goal < 1 s wall\n",
                state.range(0) ? ", every frame drawn and a picture of each scene kept" : "", worstRssMb);
}
BENCHMARK(BM_HeadlessStartToHall)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
