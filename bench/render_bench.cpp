// One frame of 500 sprites and 200 text meshes drawn offscreen at 1280 x 720. Goal: under 8 ms a frame.
// The same frame under a whole-screen blur: blurred anew (one sprite moves each frame) it costs at most
// 1 ms more than unblurred; standing still under it, no more than unblurred.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Sprites the picture table paints: animals, icons, backgrounds, doors, value chips, figure parts.
const char* const kPictured[] = {"bear",     "Coin",    "bg_water",   "DoorLeft",  "Power_5",
                                 "capelli3", "dolphin", "ButtonShop", "Card_Back", "character_04",
                                 "Key",      "bg_land", "totem3",     "Attack_7",  "StatLevel"};

void BuildScene(int turnedEvery, bool pictured) {
    auto* cam = GameObject::Create("Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    for (int i = 0; i < 500; ++i) {
        auto* g = GameObject::Create("Sprite" + std::to_string(i));
        g->transform.SetLocalPosition(
            {static_cast<float>(i % 25) * 0.7f - 8.5f, static_cast<float>(i / 25) * 0.5f - 4.8f, 0});
        if (i % turnedEvery == 0) g->transform.SetLocalRotation(static_cast<float>(i % 7) * 10.0f + 5.0f);
        auto* s = g->AddComponent<Sprite>();
        if (pictured)
            s->SetSprite("cards", kPictured[i % std::size(kPictured)]);
        else
            s->SetSprite("cards", (i % 3 == 0 ? "Button" : "Card") + std::to_string(i % 40));
        s->size = {0.6f, 0.45f};
        s->sortingOrder = i % 5;
    }
    for (int i = 0; i < 200; ++i) {
        auto* g = GameObject::Create("Text" + std::to_string(i));
        g->transform.SetLocalPosition(
            {static_cast<float>(i % 10) * 1.6f - 8, static_cast<float>(i / 10) * 0.45f - 4.5f, -1});
        auto* t = g->AddComponent<TextMesh>();
        t->text = "Label " + std::to_string(i);
        t->characterSize = 0.25f;
        t->sortingOrder = 10;
    }
}

// state.range(0): one sprite in that many is turned (1: all of them); range(1): 1 for sprites with pictures
// from the table, 0 for names it does not know.
void BM_DrawFrame(benchmark::State& state) {
    Engine::Reset();
    if (!PlatformRuntime::OpenDisplay(true, 1280, 720)) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    BuildScene(static_cast<int>(state.range(0)), state.range(1) != 0);
    Engine::Frame(1.0f / 60);  // wakes the scene and fills the text cache
    for (auto _ : state) PlatformRuntime::DrawFrame();
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Engine::Reset();
    PlatformRuntime::CloseDisplay();
}
BENCHMARK(BM_DrawFrame)->Args({10, 0})->Args({1, 0})->Args({10, 1})->Unit(benchmark::kMillisecond);

// Argument: 0 unblurred, 1 blurred with a sprite moving each frame, 2 blurred and still.
void BM_BlurredFrame(benchmark::State& state) {
    Engine::Reset();
    if (!PlatformRuntime::OpenDisplay(true, 1280, 720)) return state.SkipWithError("no offscreen surface");
    BuildScene(10, true);
    GameObject* camera = GameObject::FindByPath("Camera");
    auto* blur = camera->AddComponent<BlurEffect>();
    blur->blurSize = state.range(0) == 0 ? 0.0f : 1.0f;  // a factor of 3
    Engine::Frame(1.0f / 60);
    for (int i = 0; i < 3; ++i) PlatformRuntime::DrawFrame();
    GameObject* moving = GameObject::FindByPath("Sprite7");
    int frame = 0;
    for (auto _ : state) {
        if (state.range(0) == 1)
            moving->transform.SetLocalPosition({static_cast<float>(frame++ % 40) * 0.1f - 2, 0, 0});
        PlatformRuntime::DrawFrame();
    }
    state.counters["blurred"] = static_cast<double>(blur->Blurred());
    state.counters["blur_kept"] = static_cast<double>(blur->Reused());
    state.SetLabel(state.range(0) == 0   ? "unblurred"
                   : state.range(0) == 1 ? "blurred, moving"
                                         : "blurred, still");
    Engine::Reset();
    PlatformRuntime::CloseDisplay();
}
BENCHMARK(BM_BlurredFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
