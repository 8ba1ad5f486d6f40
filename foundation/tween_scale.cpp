/*
 * Steps an object's local scale in coroutines, each of which ends once its generation is no longer
 * current. Start or Play makes step 0 current and applies its start value; Stepping then waits out
 * a delay, interpolates, and past the last step finishes or loops. The bounce uses no list: it
 * overshoots its maximum and settles back.
 */
#include "foundation/tween_scale.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace {

// Local scales multiply down the hierarchy, so at 0.5 a child ends up at a quarter and its own
// child at an eighth.
void ScaleDescendants(GameObject* object, Vector3 scale) {
    for (GameObject* child : object->Children()) {
        child->transform.SetLocalScale(scale);
        ScaleDescendants(child, scale);
    }
}

}  // namespace

void Util_TweenScale::ApplyScale(Vector3 scale) {
    GetTransform().SetLocalScale(scale);
    if (_children) ScaleDescendants(GetGameObject(), scale);
}

void Util_TweenScale::Play(const std::vector<Node>& list) {
    _nodes = list;
    if (_nodes.empty()) return;
    MakeCurrent(0);
    ApplyScale(_currentNode._start);
    _done = false;
    _counter = 0;
    BeginStepping();
}

void Util_TweenScale::Start() {
    _done = false;
    _counter = 0;
    if (_nodes.empty()) return;
    _loopCopy = _nodes;
    MakeCurrent(0);
    ApplyScale(_currentNode._start);
    BeginStepping();
}

Routine Util_TweenScale::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            if (!_loop) {
                _finishedEvent.Invoke();
                // A listener may have begun another run, which this one must not destroy or mark
                // done.
                if (!IsCurrent(generation)) co_return;
                if (_autoDestroy) DestroyObject();
                if (_autoDestroyScript) RemoveSelf();
                _done = true;
                co_return;
            }
            // The copy is empty if Start found no steps; the list given to Play then repeats as it
            // stands.
            if (!_loopCopy.empty()) _nodes = _loopCopy;
            co_await WaitForSeconds(1.0f);
            if (!IsCurrent(generation)) co_return;
            _counter = 0;
            MakeCurrent(0);
            continue;
        }
        if (_currentNode._delay > 0) {
            co_await WaitForSeconds(_currentNode._delay);
            if (!IsCurrent(generation)) co_return;
            // Marks the wait as spent in the working copy only, so later frames of this step go
            // straight to interpolating.
            _currentNode._delay = -1;
        }
        if (!_startRaised) {
            _startRaised = true;
            _startEvent.Invoke();
            if (!IsCurrent(generation)) co_return;
        }
        const auto landing = Advance(Time::deltaTime, false, false);
        ApplyScale(Vector3::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction));
        co_await EndOfFrame();
    }
}

void Util_TweenScaleBounce::Start() {
    _scale = _scaleMin;
    _state = State::kOut;
    BeginStepping();
}

Routine Util_TweenScaleBounce::Stepping(int generation) {
    while (IsCurrent(generation)) {
        bool last = false;
        if (_state == State::kOut) {
            _scale += Time::deltaTime * _speed;
            // With a maximum of 1 and a speed of 1, growing from 0 takes about 1.1 seconds and
            // settling about 0.1.
            if (_scale > _scaleMax * 1.1f) {
                _scale = _scaleMax * 1.1f;
                _state = State::kIn;
            }
        } else if (_state == State::kIn) {
            _scale -= Time::deltaTime * _speed;
            if (_scale < _scaleMax) {
                _scale = _scaleMax;
                _state = State::kDone;
                last = true;
            }
        }
        GetTransform().SetLocalScale({_scale, _scale, _scale});
        if (last || _state == State::kDone) co_return;
        co_await EndOfFrame();
    }
}
