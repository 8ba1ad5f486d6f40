#pragma once
// The timed loop of a drawn-frame benchmark: one Engine::Frame per iteration (its draw hook draws once),
// with the mean update and draw times printed apart as counters, and the frames' median, 99th percentile
// and worst (a mean hides the frame a player feels). Those three are the main thread's processor time, as
// in the road frame-time report: on a machine shared with other work a frame the scheduler set aside for a
// while is not a slow frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/workers.h"
#include "platform/render/own_frame.h"
#include "platform/toolkit/platform_runtime.h"

// With the time the main thread waited for helper threads, so work they share still counts in its frame.
inline double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6 + Workers::WaitedMs();
}

inline void ReportSplit(benchmark::State& state, double totalSeconds, double drawSeconds) {
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1;
    state.counters["draw_ms"] = drawSeconds * 1000 / n;
    state.counters["update_ms"] = (totalSeconds - drawSeconds) * 1000 / n;
}

// The spread of frame times in milliseconds: median, 99th percentile, worst, and how many passed 8 ms.
inline void ReportFrames(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double p) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * ms.size()))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = ms.back();
    state.counters["over8"] = static_cast<double>(ms.end() - std::upper_bound(ms.begin(), ms.end(), 8.0));
}

// before runs inside the timing ahead of each frame (a press, a scroll step); it may be empty.
inline void TimeFrames(benchmark::State& state, float dt, const std::function<void()>& before = {}) {
    double draw = 0;
    std::vector<double> frames;
    frames.reserve(
        static_cast<std::size_t>(std::clamp<benchmark::IterationCount>(state.max_iterations, 1, 1 << 20)));
    const std::size_t restored = OwnFrame::Restored(), kept = OwnFrame::VeilsKept();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const double frameStart = ThreadMilliseconds();
        if (before) before();
        const long drawn = PlatformRuntime::FramesDrawn();
        Engine::Frame(dt);
        if (PlatformRuntime::FramesDrawn() != drawn) draw += PlatformRuntime::LastDrawSeconds();
        frames.push_back(ThreadMilliseconds() - frameStart);
    }
    ReportSplit(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), draw);
    ReportFrames(state, std::move(frames));
    // Scenes under a veil kept, and frames that put one back instead of drawing it.
    state.counters["veils_kept"] = static_cast<double>(OwnFrame::VeilsKept() - kept);
    state.counters["veil_put_back"] = static_cast<double>(OwnFrame::Restored() - restored);
}
