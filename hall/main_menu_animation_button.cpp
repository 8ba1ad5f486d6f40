/*
 * Counts down a random delay, adds a scale tween that grows the button and settles it, then draws
 * a new delay once that tween has removed itself.
 */
#include "hall/main_menu_animation_button.h"

#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

void KOTRIL_MainMenuAnimationButton::Start() {
    _timeToAnimation = Random::Range(kMinDelay, kMaxDelay);
}

void KOTRIL_MainMenuAnimationButton::Update() {
    if (_timeToAnimation >= 0) {
        _timeToAnimation -= Time::deltaTime;
        if (_timeToAnimation >= 0) return;
        // The scale is read afresh for each pulse and is also where the tween ends: a width of 2
        // grows to 2.1 and returns to 2.
        const Vector3 scale = GetTransform().LocalScale();
        const Vector3 grown{1.05f * scale.x, 1.05f * scale.y, 1};
        auto* tween = GetGameObject()->AddComponent<Util_TweenScale>();
        tween->_autoDestroyScript = true;
        tween->_nodes = {{scale, grown, 0.5f, 0}, {grown, scale, 0.2f, 0}};
        return;
    }
    if (!GetComponent<Util_TweenScale>()) _timeToAnimation = Random::Range(kMinDelay, kMaxDelay);
}
