/*
 * Fades drawables through a list of alpha steps. Play or Start makes step 0 current and begins
 * Stepping, which waits out the step's pause, then each frame advances by the frame time and
 * applies the interpolated alpha. The three tweens share this course and differ in the drawables
 * they write; only Util_TweenAlpha can loop and reports progress. Pauses and finished callbacks
 * leave room for another Play, so Stepping checks its generation after both and gives way to the
 * newer run.
 */
#include "foundation/tween_alpha.h"

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace {

// Takes null, so the result of a component lookup can be passed straight in.
void AlphaOf(Drawable* drawable, float alpha) {
    if (drawable) drawable->SetAlpha(alpha);
}

// Every drawable of the object, in the order sprite renderer, toolkit sprite, text mesh.
void AlphaOfObject(GameObject* object, float alpha) {
    AlphaOf(object->GetComponent<SpriteRenderer>(), alpha);
    AlphaOf(object->GetComponent<Sprite>(), alpha);
    AlphaOf(object->GetComponent<TextMesh>(), alpha);
}

// Depth first, each child before its own descendants; the object passed in is left untouched.
void AlphaOfDescendants(GameObject* object, float alpha) {
    for (GameObject* child : object->Children()) {
        AlphaOfObject(child, alpha);
        AlphaOfDescendants(child, alpha);
    }
}

}  // namespace

// Looks at the object itself, not its children. First() depends on this having run.
void Util_TweenDrawables::LookUp(GameObject* object) {
    _uSprite = object->GetComponent<SpriteRenderer>();
    _kitSprite = object->GetComponent<Sprite>();
    _kitTextMesh = object->GetComponent<TextMesh>();
}

Drawable* Util_TweenDrawables::First() const {
    if (auto* s = _uSprite.Get()) return s;
    if (auto* s = _kitSprite.Get()) return s;
    return _kitTextMesh.Get();
}

// ---- Util_TweenAlpha

void Util_TweenAlpha::SetAlpha(Sprite* sprite, float alpha) {
    // Returning before the event means an absent drawable reports no progress.
    if (!sprite) return;
    sprite->SetAlpha(alpha);
    _alphaProgress.Raise(alpha);
}

void Util_TweenAlpha::SetAlpha(TextMesh* text, float alpha) {
    if (!text) return;
    text->SetAlpha(alpha);
    _alphaProgress.Raise(alpha);
}

void Util_TweenAlpha::SetAlpha(SpriteRenderer* renderer, float alpha) {
    if (!renderer) return;
    renderer->SetAlpha(alpha);
    _alphaProgress.Raise(alpha);
}

void Util_TweenAlpha::SetAlphaOfDescendants(GameObject* object, float alpha) {
    for (GameObject* child : object->Children()) {
        SetAlpha(child->GetComponent<Sprite>(), alpha);
        SetAlpha(child->GetComponent<TextMesh>(), alpha);
        SetAlpha(child->GetComponent<SpriteRenderer>(), alpha);
        SetAlphaOfDescendants(child, alpha);
    }
}

// One call can raise _alphaProgress several times: once for the object, then once for each
// drawable found below it. One child with a Sprite and a TextMesh makes three events with the same
// alpha.
void Util_TweenAlpha::SetAlpha(GameObject* object, float alpha) {
    AlphaOfObject(object, alpha);
    _alphaProgress.Raise(alpha);
    SetAlphaOfDescendants(object, alpha);
}

void Util_TweenAlpha::SetAlpha(float alpha) {
    if (_children) {
        SetAlpha(GetGameObject(), alpha);
        return;
    }
    AlphaOf(First(), alpha);
    _alphaProgress.Raise(alpha);
}

void Util_TweenAlpha::Play(const std::vector<Node>& list) {
    LookUp(GetGameObject());
    _counter = 0;
    _nodes = list;
    if (!_nodes.empty()) {
        MakeCurrent(0);
        SetAlpha(_currentNode._start);
        BeginStepping();
    }
    _done = false;
}

void Util_TweenAlpha::Start() {
    _counter = 0;
    if (_nodes.empty()) return;
    MakeCurrent(0);
    BeginStepping();
    LookUp(GetGameObject());
    SetAlpha(_currentNode._start);
    _done = false;
    _startEvent.Invoke();
}

Routine Util_TweenAlpha::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            // These components are handed to Destroy before the finished callbacks run; references
            // that give null are skipped.
            for (auto& element : _destroyElementsAtFinished)
                if (Component* c = element.Get()) Object::Destroy(c);
            _finishedEvent.Invoke();
            // A finished callback may have called Play. Without this check the old run would go on
            // to destroy the object or mark the new list as done.
            if (!IsCurrent(generation)) co_return;
            if (_autoDestroy) DestroyObject();
            if (_autoDestroyScript) RemoveSelf();
            _done = true;
            co_return;
        }
        if (_currentNode._delay > 0) {
            // With _delayRandom, _delay is only a switch: a _delay of 2 still pauses 0.5 s at
            // most, and a _delay of 0 gives no pause at all.
            const float pause = _currentNode._delayRandom ? Random::Range(0.1f, 0.5f) : _currentNode._delay;
            co_await WaitForSeconds(pause);
            if (!IsCurrent(generation)) co_return;
            // Marks the pause as served; otherwise the same step would pause again on every pass
            // of the loop.
            _currentNode._delay = -1;
        }
        const auto landing = Advance(Time::deltaTime, false, _loop);
        // Interpolates from landing, not from _currentNode, which Advance may already have moved
        // to the next step. A step from 1 to 0 at fraction 0.25 gives alpha 0.75.
        SetAlpha(Mathf::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction));
        co_await EndOfFrame();
    }
}

// ---- Util_TweenAlpha2

void Util_TweenAlpha2::SetAlpha(float alpha) {
    AlphaOf(First(), alpha);
}

// Does not write the start alpha itself: when the first step has a pause, the drawable keeps its
// present alpha until the pause ends.
void Util_TweenAlpha2::Play(const std::vector<Node>& list) {
    _nodes = list;
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    _done = false;
    BeginStepping();
}

void Util_TweenAlpha2::Start() {
    _counter = 0;
    // Done even when the list is empty, because Play makes no lookup of its own and relies on this
    // one.
    LookUp(GetGameObject());
    if (_nodes.empty()) return;
    MakeCurrent(0);
    SetAlpha(_currentNode._start);
    _done = false;
    // Start callbacks run after the first alpha is applied and before any stepping.
    _startEvent.Invoke();
    BeginStepping();
}

Routine Util_TweenAlpha2::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            _finishedEvent.Invoke();
            if (!IsCurrent(generation)) co_return;
            if (_autoDestroy) DestroyObject();
            _done = true;
            co_return;
        }
        if (_currentNode._delay > 0) {
            co_await WaitForSeconds(_currentNode._delay);
            // The tween may have been replayed or destroyed during the pause; the old routine must
            // not touch the new current step.
            if (!IsCurrent(generation)) co_return;
            _currentNode._delay = -1;
        }
        const auto landing = Advance(Time::deltaTime, false, false);
        SetAlpha(Mathf::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction));
        co_await EndOfFrame();
    }
}

// ---- Util_TweenAlpha3

void Util_TweenAlpha3::SetAlpha(float alpha) {
    if (_children)
        AlphaOfDescendants(GetGameObject(), alpha);
    else
        AlphaOf(First(), alpha);
}

void Util_TweenAlpha3::Play(const std::vector<Node>& list) {
    _nodes = list;
    if (_nodes.empty()) return;
    MakeCurrent(0);
    _counter = 0;
    _done = false;
    BeginStepping();
}

void Util_TweenAlpha3::Start() {
    _counter = 0;
    // Comes before the empty check for the sake of a later Play, which uses these references
    // without looking them up.
    LookUp(GetGameObject());
    if (_nodes.empty()) return;
    MakeCurrent(0);
    SetAlpha(_currentNode._start);
    _done = false;
    _startEvent.Invoke();
    BeginStepping();
}

Routine Util_TweenAlpha3::Stepping(int generation) {
    while (IsCurrent(generation)) {
        if (PastLast()) {
            _finishedEvent.Invoke();
            // Guards the destruction below against a callback that has just started a new list.
            if (!IsCurrent(generation)) co_return;
            if (_autoDestroy) DestroyObject();
            if (_autoDestroyScript) RemoveSelf();
            _done = true;
            co_return;
        }
        if (_currentNode._delay > 0) {
            co_await WaitForSeconds(_currentNode._delay);
            if (!IsCurrent(generation)) co_return;
            _currentNode._delay = -1;
        }
        const auto landing = Advance(Time::deltaTime, false, false);
        SetAlpha(Mathf::LerpUnclamped(landing.node._start, landing.node._end, landing.fraction));
        co_await EndOfFrame();
    }
}
