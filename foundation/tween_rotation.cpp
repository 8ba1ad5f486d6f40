#include "foundation/tween_rotation.h"

#include "platform/engine/time.h"

void Util_TweenRotationBase::Start() {
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    BeginStepping();
}

Routine Util_TweenRotationBase::Stepping(int generation) {
    while (IsCurrent(generation) && !PastLast()) {
        _currentNode._delay -= Time::deltaTime;
        if (_currentNode._delay <= 0) {
            const auto landing = Advance(Time::deltaTime, false, _loop);
            if (landing.advanced && !PastLast()) OnStepChanged();
            ApplyAngle(Mathf::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction));
        }
        co_await EndOfFrame();
    }
}

// Removed as the next step becomes current, not at the end: a two-step list stops after its first step.
void Util_TweenRotationY::OnStepChanged() {
    if (_removeScriptWhenFinished) RemoveSelf();
}

void Util_TweenRotationZ::ApplyAngle(float degrees) {
    _angle = degrees;
    GetTransform().SetLocalRotation(degrees);
}
