/*
 * Runs one move per component as a coroutine. MoveTo adds the component, fills in its fields and
 * starts Run, which places the object from the eased progress at each step. Landing or Stop marks
 * the tween done and destroys the component.
 */
#include "platform/toolkit/position_tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

float PositionTween::Apply(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::kSineIn:
            return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
        case Ease::kSineOut:
            return std::sin(t * std::numbers::pi_v<float> / 2);
        case Ease::kLinear:
            break;
    }
    return t;
}

PositionTween* PositionTween::MoveTo(GameObject* target, Vector3 to, float seconds, Ease ease,
                                     std::function<void()> onComplete, bool local) {
    if (!target) return nullptr;
    auto* tween = target->AddComponent<PositionTween>();
    tween->_local = local;
    tween->_from = local ? target->transform.LocalPosition() : target->transform.Position();
    tween->_to = to;
    tween->_seconds = seconds;
    tween->_ease = ease;
    tween->_onComplete = std::move(onComplete);
    // Started last: Run's first step executes inside this call and reads the fields set above.
    tween->StartRoutine(tween->Run());
    return tween;
}

void PositionTween::Stop() {
    if (_done) return;
    _done = true;
    _onComplete = nullptr;
    StopAllRoutines();
    Object::Destroy(this);
}

void PositionTween::Place(Vector3 p) {
    if (_local)
        GetTransform().SetLocalPosition(p);
    else
        GetTransform().SetPosition(p);
}

Routine PositionTween::Run() {
    while (true) {
        _t = _seconds > 0 ? std::min(1.0f, _t + Time::deltaTime / _seconds) : 1.0f;
        Place(Vector3::LerpUnclamped(_from, _to, Apply(_ease, _t)));
        if (_t >= 1) break;
        co_await EndOfFrame();
    }
    // The callback is moved out and called after the state is settled, so a Stop from inside it
    // returns at once instead of destroying the component again.
    _done = true;
    auto done = std::move(_onComplete);
    _onComplete = nullptr;
    Object::Destroy(this);
    if (done) done();
}
