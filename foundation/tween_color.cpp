/*
 * Runs a list of colour steps on the object's first drawable. Play applies the first colour and
 * raises the start event; Start only begins stepping through a list already present.
 */
#include "foundation/tween_color.h"

#include "platform/engine/time.h"

void Util_TweenColor::SetColor(Color color) {
    if (Drawable* d = First()) d->SetColor(color);
}

void Util_TweenColor::Play(const std::vector<Node>& list) {
    LookUp(GetGameObject());
    _nodes = list;
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    SetColor(_currentNode._start);
    BeginStepping();
    _startEvent.Invoke();
}

void Util_TweenColor::Start() {
    if (!_nodes.empty()) {
        MakeCurrent(0);
        _counter = 0;
        BeginStepping();
    }
    LookUp(GetGameObject());
}

Routine Util_TweenColor::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            _finishedEvent.Invoke();
            if (!IsCurrent(generation)) co_return;
            if (_autoDestroy) DestroyObject();
            if (_autoDestroyScript) RemoveSelf();
            co_return;
        }
        // The pause is counted down, not waited for. With _delay 0.05 and frames of 0.02 s it goes
        // 0.03, 0.01, -0.01, so the third frame is the first to interpolate.
        _currentNode._delay -= Time::deltaTime;
        if (_currentNode._delay <= 0) {
            const auto landing = Advance(Time::deltaTime, true, false);
            SetColor(Color::Lerp(landing.node._start, landing.node._end, landing.fraction));
        }
        co_await EndOfFrame();
    }
}
