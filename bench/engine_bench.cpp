// Cost of one frame of the engine's loop with many components or routines.
#include <benchmark/benchmark.h>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {
// Measures one engine frame under two loads: many objects whose component has an empty Update, and
// one host running many routines that wake each frame. Both benchmarks reset the engine before and
// after, so neither counts the other's objects.
class Idle : public Component {
public:
    void Update() override {}
};

class Waiter : public Component {};

// Never finishes, so the number of waiting routines stays constant.
Routine EveryFrame() {
    for (;;) co_await NextFrame();
}

void BM_FrameWithIdleComponents(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Reset();
    auto n = state.range(0);
    for (long i = 0; i < n; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    // An untimed first frame keeps start-up work out of the loop.
    Engine::Frame(1.0f / 60);
    for (auto _ : state) Engine::Frame(1.0f / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Reset();
    auto* host = GameObject::Create("host")->AddComponent<Waiter>();
    auto n = state.range(0);
    for (long i = 0; i < n; ++i) host->StartRoutine(EveryFrame());
    Engine::Frame(1.0f / 60);
    for (auto _ : state) Engine::Frame(1.0f / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
