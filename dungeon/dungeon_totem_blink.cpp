#include "dungeon/dungeon_totem_blink.h"

#include "foundation/tween_color.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

void KOTRIL_DungeonTotemBlink::ComputeTime() {
    _time = Random::Range(1.0f, 8.0f);
}

void KOTRIL_DungeonTotemBlink::Update() {
    if (_time <= 0) return;
    _time -= Time::deltaTime;
    if (_time < 0) Blink();
}

void KOTRIL_DungeonTotemBlink::Blink() {
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    auto* tween = GetGameObject()->AddComponent<Util_TweenColor>();
    tween->_autoDestroyScript = true;
    tween->_finishedEvent.AddListener([this] { ComputeTime(); }, this);
    // The colour tween times every step from the start of the first: the way back ends at 3 s.
    tween->Play({{Color::White(), grey, 1, 0}, {grey, Color::White(), 3, 0}});
}
