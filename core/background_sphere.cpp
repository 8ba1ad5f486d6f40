/*
 * Counts a random wait down in Update and, in the frame where it falls below zero, plays one fade
 * in and out. The negative timer then stops Update at its first test until Restart draws a new
 * wait.
 */
#include "core/background_sphere.h"

#include "foundation/tween_alpha.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/drawable.h"

void KOTRIL_BackgroundSphere::Restart() {
    _timeToAnimation = Random::Range(0.0f, 2.0f);
}

void KOTRIL_BackgroundSphere::Update() {
    if (_timeToAnimation <= 0) return;
    _timeToAnimation -= Time::deltaTime;
    if (_timeToAnimation >= 0) return;
    if (auto* drawable = GetComponent<Drawable>()) drawable->rendererEnabled = true;
    auto* tween = GetComponent<Util_TweenAlpha>();
    // A tween already on the object is used again, so they do not pile up.
    if (!tween) tween = GetGameObject()->AddComponent<Util_TweenAlpha>();
    const float first = Random::Range(1.0f, 5.0f);
    const float pause = Random::Range(0.5f, 1.0f);
    const float second = Random::Range(1.0f, 5.0f);
    tween->Play({{0, 1, first, 0, false}, {1, 0, second, pause, false}});
}
