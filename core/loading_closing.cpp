/*
 * Runs the door transitions frame by frame and tells listeners when a door is open. One kind moves
 * its halves in a routine and raises its event on the last step; another polls two animated halves
 * and raises its event a second after both are done. The routines hold a Ref to their object and
 * test it after waits, because the object can go away in between.
 */
#include "core/loading_closing.h"

#include <algorithm>

#include "foundation/audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/toolkit/sprite.h"

void KOTRIL_LoadingClosing::Start() {
    if (_enable) StartRoutine(Opening(Ref<KOTRIL_LoadingClosing>(this)));
}

void KOTRIL_LoadingClosing::Enable() {
    // For a door that Start left shut because _enable was false.
    _enable = true;
    StartRoutine(Opening(Ref<KOTRIL_LoadingClosing>(this)));
    Util_AudioManager::Play("Porta_Apre");
}

Routine KOTRIL_LoadingClosing::Opening(Ref<KOTRIL_LoadingClosing> self) {
    co_await WaitForSeconds(0.5f);
    while (self && self->_time < 1) {
        // The factor 3 makes the slide last a third of a second: at 60 frames per second each step
        // adds 0.05, so it takes about 20 frames.
        self->_time += Time::deltaTime * 3;
        // _time can overshoot 1 on the last step; the clamp stops the halves at exactly -8 and 8
        // and keeps the alpha from going below 0.
        float t = std::clamp(self->_time, 0.0f, 1.0f);
        if (self->_Left) self->_Left->transform.SetLocalPosition({-8 * t, 0, 0});
        if (self->_Right) self->_Right->transform.SetLocalPosition({8 * t, 0, 0});
        if (self->_Background) self->_Background->SetColor({0, 0, 0, 1 - t});
        // Reaching exactly 1 counts as open, or a step landing on 1.0 would never raise the event.
        if (self->_time >= 1) {
            // Both values are copied before the event, since a listener may destroy this
            // component. self is tested again afterwards for the same reason.
            bool destroy = self->_destroyWhenFinished;
            GameObject* object = self->GetGameObject();
            self->_finishedEvent.Invoke();
            if (destroy && self) Object::Destroy(object);
            SceneManager::ReleaseUnusedResources();
            co_return;
        }
        co_await EndOfFrame();
    }
}

void KOTRIL_LoadingOpening::Update() {
    auto* left = _animatorLeft ? _animatorLeft->GetComponent<KOTRIL_LoadingLeftOpen>() : nullptr;
    auto* right = _animatorRight ? _animatorRight->GetComponent<KOTRIL_LoadingRightOpen>() : nullptr;
    // Until the left half is done the right one is not looked at.
    if (!left || !left->IsFinished()) {
        _finished = false;
        return;
    }
    _finished = right && right->IsFinished();
    // _done lets the dust and the delayed event happen once, although both halves stay finished on
    // later frames.
    if (_finished && !_done) {
        _done = true;
        if (_particlesDust) {
            if (GameObject* dust = Instantiate(_particlesDust, GetTransform().Position()))
                dust->SetActive(true);
        }
        StartRoutine(RaiseLater(Ref<KOTRIL_LoadingOpening>(this)));
    }
}

Routine KOTRIL_LoadingOpening::RaiseLater(Ref<KOTRIL_LoadingOpening> self) {
    co_await WaitForSeconds(1);
    if (self) self->_finishedEvent.Invoke();
}

namespace {
Routine Slide(Ref<GameObject> g, float toX) {
    Vector3 p0 = g->transform.Position();
    // Only x changes. From x 0 towards -284, a quarter of a second in puts the object at -71, and
    // t capped at 1 lands it on the target.
    Vector3 to{toX, p0.y, p0.z};
    float t = 0;
    while (g && t < 1) {
        t = std::min(t + Time::deltaTime, 1.0f);
        g->transform.SetPosition(p0 + (to - p0) * t);
        co_await EndOfFrame();
    }
}
}  // namespace

void KOTRIL_LoadingLeftClose::Start() {
    StartRoutine(Slide(Ref<GameObject>(GetGameObject()), -284));
}

void KOTRIL_LoadingRightClose::Start() {
    StartRoutine(Slide(Ref<GameObject>(GetGameObject()), 284));
}

void KOTRIL_TestLoadingOpening::LoadingClosing() {
    Log::Error("chiuso");
}
