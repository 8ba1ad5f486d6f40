#pragma once
// The timed loop of a drawn-frame benchmark: one Engine::Frame per iteration (its draw hook draws once),
// with the mean update and draw times printed apart as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/toolkit/platform_runtime.h"

inline void ReportSplit(benchmark::State& state, double totalSeconds, double drawSeconds) {
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1;
    state.counters["draw_ms"] = drawSeconds * 1000 / n;
    state.counters["update_ms"] = (totalSeconds - drawSeconds) * 1000 / n;
}

// before runs inside the timing ahead of each frame (a press, a scroll step); it may be empty.
inline void TimeFrames(benchmark::State& state, float dt, const std::function<void()>& before = {}) {
    double draw = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (before) before();
        const long drawn = PlatformRuntime::FramesDrawn();
        Engine::Frame(dt);
        if (PlatformRuntime::FramesDrawn() != drawn) draw += PlatformRuntime::LastDrawSeconds();
    }
    ReportSplit(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), draw);
}
