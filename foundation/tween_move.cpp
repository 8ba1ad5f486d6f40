/*
 * Moves an object through a list of position steps: the whole local position, x alone or y alone.
 * Play and Start make step 0 current and begin Stepping, which counts the pause down, advances and
 * writes the interpolated position once per frame. The end of the list is noticed on the pass
 * after the last step completes, so the final position is applied before the object or the
 * component is destroyed.
 */
#include "foundation/tween_move.h"

#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace {

// The count-down pause: true once the step may interpolate in this resumption.
template <class Node>
bool PauseOver(Node& current) {
    // _delay keeps falling below zero while the step runs, so the pause stays over until another
    // step becomes current. A _delay of 0 lets the step interpolate in its first frame.
    current._delay -= Time::deltaTime;
    return current._delay <= 0;
}

}  // namespace

// ---- Util_TweenMove

void Util_TweenMove::Play(const std::vector<Node>& list) {
    _nodes = list;
    if (_nodes.empty()) return;
    MakeCurrent(0);
    // Puts the object at its start at once, so it waits there during a first pause.
    GetTransform().SetLocalPosition(_currentNode._start);
    _done = false;
    _counter = 0;
    BeginStepping();
}

// Also ends when the tween is destroyed part way, so its end does not prove that the list
// finished.
Routine Util_TweenMove::PlayAsync(std::vector<Node> list) {
    // The waiting routine may belong to another object: after a wait, reach the tween only through self.
    Ref<Util_TweenMove> self(this);
    Play(list);
    while (self && !self->_done) co_await EndOfFrame();
}

void Util_TweenMove::Start() {
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    BeginStepping();
}

Routine Util_TweenMove::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            _done = true;
            if (_autodestroy) DestroyObject();
            if (_removeScriptWhenFinished) RemoveSelf();
            co_return;
        }
        if (PauseOver(_currentNode)) {
            const auto landing = Advance(Time::deltaTime, true, false);
            GetTransform().SetLocalPosition(
                Vector3::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction));
        }
        co_await EndOfFrame();
    }
}

// ---- Util_TweenMoveX, Util_TweenMoveX2

void Util_TweenMoveXBase::Play(const std::vector<Node>& list) {
    _nodes = list;
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    _done = false;
    GetTransform().SetLocalPosition(
        {_currentNode._start, GetTransform().LocalPosition().y, GetTransform().LocalPosition().z});
    BeginStepping();
}

void Util_TweenMoveXBase::Start() {
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    _done = false;
    BeginStepping();
}

// Start may begin the same list again; BeginStepping stops the earlier routine, so only one is
// left running.
void Util_TweenMoveXBase::OnEnable() {
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    _done = false;
    BeginStepping();
}

// Rewinds the current step but does not move the object, which stays where it was. The counter is
// reset by the next OnEnable.
void Util_TweenMoveXBase::OnDisable() {
    if (_nodes.empty()) return;
    MakeCurrent(0);
    StopStepping();
}

Routine Util_TweenMoveXBase::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            if (_autodestroy) DestroyObject();
            if (_removeScriptWhenFinished) RemoveSelf();
            _done = true;
            co_return;
        }
        if (PauseOver(_currentNode)) {
            const auto landing = Advance(Time::deltaTime, true, false);
            // Picks the frame in which the last step completes. _done is still false here and
            // turns true on the next pass, so a callback that polls IsDone() does not yet see the
            // end.
            if (landing.advanced && PastLast()) {
                _onFinished.Invoke();
                // If the callback called Play, the new start position is already set; going on
                // would overwrite it with the old list's end.
                if (!IsCurrent(generation)) co_return;
            }
            GetTransform().SetLocalPosition(
                {Mathf::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction),
                 GetTransform().LocalPosition().y, GetTransform().LocalPosition().z});
        }
        co_await EndOfFrame();
    }
}

// ---- Util_TweenMoveY

void Util_TweenMoveY::MakeCurrentWithPause(int index) {
    MakeCurrent(index);
    if (!PastLast() && _currentNode._randomDelay) _currentNode._delay = Random::Range(0.1f, 1.0f);
}

void Util_TweenMoveY::ApplyY(float y) {
    auto& t = GetTransform();
    // Local y when set, world y otherwise; the same _start and _end values therefore mean
    // different places under a moved parent.
    if (_relativePosition) {
        t.SetLocalPosition({t.LocalPosition().x, y, t.LocalPosition().z});
    } else {
        auto p = t.Position();
        p.y = y;
        t.SetPosition(p);
    }
}

void Util_TweenMoveY::Play(const std::vector<Node>& list) {
    _nodes = list;
    if (_nodes.empty()) return;
    MakeCurrentWithPause(0);
    _counter = 0;
    _done = false;
    BeginStepping();
}

void Util_TweenMoveY::Start() {
    if (_nodes.empty()) return;
    MakeCurrentWithPause(0);
    _counter = 0;
    _done = false;
    BeginStepping();
}

Routine Util_TweenMoveY::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            // Set before the callbacks, so they see IsDone() as true, and a Play called from one
            // can set it back to false for its own run.
            _done = true;
            _finishedEvent.Invoke();
            if (!IsCurrent(generation)) co_return;
            if (_removeWhenFinished) RemoveSelf();
            co_return;
        }
        if (PauseOver(_currentNode)) {
            // Play and Start do not clear _startRaised, so later lists on this component run
            // without the start event.
            if (!_startRaised) {
                _startRaised = true;
                _startEvent.Invoke();
                if (!IsCurrent(generation)) co_return;
            }
            const auto landing = Advance(Time::deltaTime, false, _loop);
            // Advance makes the next step current without drawing a random pause, so it is drawn
            // here, as MakeCurrentWithPause does for step 0. The new pause counts from the next
            // pass; this frame's position is still applied.
            if (landing.advanced && !PastLast() && _currentNode._randomDelay)
                _currentNode._delay = Random::Range(0.1f, 1.0f);
            ApplyY(Mathf::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction));
        }
        co_await EndOfFrame();
    }
}
