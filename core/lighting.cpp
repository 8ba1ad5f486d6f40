/*
 * Loops an alpha tween by restarting it from its own finished event; Start only listens and does
 * not play it.
 */
#include "core/lighting.h"

#include "foundation/tween_alpha.h"
#include "platform/engine/random.h"

void KOTRIL_Lighting::Start() {
    _alphaTween = GetComponent<Util_TweenAlpha>();
    if (_alphaTween) _alphaTween->_finishedEvent.AddListener([this] { Replay(); }, this);
}

void KOTRIL_Lighting::Replay() {
    if (!_alphaTween) return;
    // Changes a copy and hands it to Play; without delays the flashes follow each other directly.
    std::vector<Util_TweenAlpha::Node> steps = _alphaTween->_nodes;
    for (auto& step : steps) {
        step._timeTo = Random::Range(1.0f, 3.0f);
        step._delay = 0;
        step._delayRandom = false;
    }
    _alphaTween->Play(steps);
}
