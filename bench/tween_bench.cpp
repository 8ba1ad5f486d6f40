// One frame with 200 running tweens and 30 floating popups. Goal: under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include "foundation/popup.h"
#include "foundation/popup_template.h"
#include "foundation/tween_alpha.h"
#include "foundation/tween_move.h"
#include "foundation/tween_scale.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/toolkit/sprite.h"

// Builds a fixed load of tweened sprites and popups under one root, then times single driver steps
// over it. The load must stay constant, since tweens or popups ending midway would make later
// iterations cheaper than earlier ones.
static void BM_FrameWithTweensAndPopups(benchmark::State& state) {
    Log::SetEcho(false);
    HeadlessDriver driver;
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 200; ++i) {
        GameObject* object = GameObject::Create("Tweened" + std::to_string(i), root);
        object->AddComponent<Sprite>();
        // The remainder splits the 200 objects into 67 alpha, 67 scale and 66 move tweens; object
        // 199, for example, gets a scale.
        switch (i % 3) {
            case 0: {
                auto* alpha = object->AddComponent<Util_TweenAlpha>();
                // Its two half-second nodes would soon run out, so it loops; the other kinds use a
                // span of 1e6 instead.
                alpha->_loop = true;
                alpha->_nodes = {{0, 1, 0.5f, 0, false}, {1, 0, 0.5f, 0, false}};
                break;
            }
            case 1: {
                auto* scale = object->AddComponent<Util_TweenScale>();
                scale->_nodes = {{{1, 1, 1}, {2, 2, 2}, 1e6f, 0}};
                break;
            }
            default: {
                auto* move = object->AddComponent<Util_TweenMove>();
                move->_nodes = {{{0, 0, 0}, {5, 5, 0}, 1e6f, 0}};
                break;
            }
        }
    }
    for (int i = 0; i < 30; ++i) {
        GameObject* popup = Instantiate(FX_PopupTemplates::Popup(), root);
        popup->GetComponent<FX_Popup>()->_delayAlpha = 1e9f;  // stays for the whole run
        popup->GetComponent<FX_Popup>()->AddPoint(i);
    }
    // Two untimed steps keep the objects' first-frame work out of the measured loop.
    driver.Step(2);
    for (auto _ : state) driver.Step(1);
}
BENCHMARK(BM_FrameWithTweensAndPopups)->Unit(benchmark::kMicrosecond);
