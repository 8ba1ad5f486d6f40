// The window as a player meets it: a real window through SDL's X11 driver (on the X server in DISPLAY, such
// as an Xvfb without a graphics device) or, with no DISPLAY, its offscreen driver, run by the window's own
// loop at a real variable step, for the idle hall and for the match held in a clash. Reports the process's
// CPU time per second of wall time (cpu_pct, 100 = one core), the frames drawn per second (fps) and those
// of them the window was shown (shown_fps: a frame that drew what the window shows already is not shown
// again), a frame's draw time with its present (draw_ms), the present's part of it (present_ms: the upload
// and the copy to the window), the draw time of the frames that changed (changed_draw_ms), the share of
// frames that did not (unchanged_pct) and the frame's whole time: input, update, draw, present (frame_ms).
// Goals without a graphics device: the idle hall at most 15 % of one core at 60 frames a second, and a
// window frame under 2 ms.
//   DISPLAY=:99 build/release-test/bench/window_bench
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "battle/game_arcade.h"
#include "bench/bench_setup.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/render_device.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

constexpr int kFrames = 600;  // ten seconds at 60 frames a second

// Before SDL starts: a real window driver, never the dummy one the tests run with.
void ChooseWindowDriver() {
    const char* set = std::getenv("SDL_VIDEODRIVER");
    if (set && *set && std::string(set) != "dummy") return;
    const char* display = std::getenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "offscreen", 1);
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The video driver and what draws the frame.
std::string RendererName() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
    if (RenderDevice::DrawsOwnFrame()) return driver + " own loops";
    SDL_RendererInfo info{};
    if (!RenderDevice::Native() || SDL_GetRendererInfo(RenderDevice::Native(), &info) != 0) return driver;
    return driver + " " + info.name + (RenderDevice::PresentsWithVsync() ? " vsync" : "");
}

// The window's loop as the program runs it (a real step, paced), one frame an iteration; `hold` keeps the
// frame time at 0, so the scene stays where it is while everything still updates and draws.
void RunWindowFrames(benchmark::State& state, bool hold) {
    using clock = std::chrono::steady_clock;
    FramePacer pacer;
    double work = 0, draw = 0, present = 0, changedDraw = 0;
    long changed = 0;
    const long firstDrawn = PlatformRuntime::FramesDrawn();
    const long firstShown = RenderDevice::PresentedFrames();
    const long firstUnchanged = RenderDevice::UnchangedFrames();
    const double firstCpu = ProcessCpuSeconds();
    auto last = clock::now();
    const auto start = last;
    for (auto _ : state) {
        const auto now = clock::now();
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        const long drawn = PlatformRuntime::FramesDrawn(), unchanged = RenderDevice::UnchangedFrames();
        Engine::Frame(hold ? 0 : dt);
        work += std::chrono::duration<double>(clock::now() - now).count();
        if (PlatformRuntime::FramesDrawn() != drawn) {
            draw += PlatformRuntime::LastDrawSeconds();
            present += RenderDevice::LastPresentSeconds();
            if (RenderDevice::UnchangedFrames() == unchanged) {
                changedDraw += PlatformRuntime::LastDrawSeconds();
                ++changed;
            }
        }
        pacer.Wait();
    }
    const double wall = std::chrono::duration<double>(clock::now() - start).count();
    const double frames = static_cast<double>(PlatformRuntime::FramesDrawn() - firstDrawn);
    const double n = std::max(1.0, static_cast<double>(state.iterations()));
    state.counters["cpu_pct"] = 100 * (ProcessCpuSeconds() - firstCpu) / wall;
    state.counters["fps"] = frames / wall;
    state.counters["draw_ms"] = frames > 0 ? draw * 1000 / frames : 0;
    state.counters["present_ms"] = frames > 0 ? present * 1000 / frames : 0;
    state.counters["frame_ms"] = work * 1000 / n;
    state.counters["shown_fps"] = static_cast<double>(RenderDevice::PresentedFrames() - firstShown) / wall;
    state.counters["changed_draw_ms"] = changed > 0 ? changedDraw * 1000 / static_cast<double>(changed) : 0;
    state.counters["unchanged_pct"] =
        frames > 0 ? 100 * static_cast<double>(RenderDevice::UnchangedFrames() - firstUnchanged) / frames : 0;
    state.SetLabel(RendererName());
}

// The hall past its first start, usable, the daily dialog closed, nothing touched; in a window (1) and, for
// comparison, headless (0), where nothing paces the frames and nothing is presented.
void BM_WindowIdleHall(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    if (window) ChooseWindowDriver();
    AppScreen screen(
        kFirstScene, [] { PlayerPrefs::SetInt("_tutorial1", 1); }, window);
    if (!screen.Booted()) return state.SkipWithError("no window, or the first scene did not start");
    if (RunToUsableHall(screen.Driver(), 60 * 60) < 0)
        return state.SkipWithError("the hall never got usable");
    RunWindowFrames(state, false);
    if (!window) state.SetLabel("headless, paced as a window");
}
BENCHMARK(BM_WindowIdleHall)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// An offline match held in its first clash, nine cards a side, the banner and the HUD up.
void BM_WindowMatchClash(benchmark::State& state) {
    ChooseWindowDriver();
    Log::SetEcho(false);
    Engine::SetHeadless(false);
    if (!PlatformRuntime::OpenDisplay(false, 1280, 720)) return state.SkipWithError("no window");
    PrepareOfflineMatch();
    const bool reached = PlayOfflineMatchTo(KOTRIL_GameArcade::State::kActionWaitingAttack);
    for (int frame = 0; frame < 20; ++frame) Engine::Frame(1.0f / 60);
    if (reached)
        RunWindowFrames(state, true);
    else
        state.SkipWithError("the match never reached its clash");
    Engine::Reset();
    ClassEvents::ResetAll();
    PlatformRuntime::CloseDisplay();
}
BENCHMARK(BM_WindowMatchClash)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
