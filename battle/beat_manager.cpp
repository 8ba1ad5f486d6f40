/*
 * Plays the banner of a clash: each animal takes over a card's picture, slides in, swells and
 * fades in, while the lines blink. The manager passes Show and Hide on to those of its three
 * objects that are set. All fading runs through FadeAlpha(), as a routine of the component that
 * asked for it.
 */
#include "battle/beat_manager.h"

#include <algorithm>

#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/position_tween.h"
#include "platform/toolkit/sprite_from_rect.h"

namespace {

// Fades started on the same drawable run side by side; the last value written in a frame wins.
Routine FadeAlpha(Ref<Drawable> target, float from, float to, float seconds) {
    // t is the share of the fade already done. With seconds 1 and frames of 0.1, a fade from 0 to
    // 0.7 writes 0.07, 0.14 and so on; the clamp to 1 makes the last value land on the goal. Zero
    // seconds jump straight there without dividing.
    float t = 0;
    while (target) {
        t = seconds > 0 ? std::min(1.0f, t + Time::deltaTime / seconds) : 1.0f;
        target->SetAlpha(from + (to - from) * t);
        if (t >= 1) break;
        co_await EndOfFrame();
    }
}

void StartFade(Component& owner, float to) {
    auto* drawable = owner.GetGameObject()->GetComponent<Drawable>();
    if (!drawable) return;
    // Starts from the present alpha, so hiding a half-shown drawable does not first jump to full.
    owner.StartRoutine(FadeAlpha(Ref<Drawable>(drawable), drawable->Alpha(), to, 1.0f));
}
}  // namespace

void KOTRIL_Beat::Show(SpriteRenderer* o, bool flip) {
    if (auto* renderer = GetGameObject()->GetComponent<SpriteRenderer>()) {
        renderer->sprite = o && o->sprite ? SpriteFromRect::Make(o->sprite.get()) : nullptr;
        renderer->rendererEnabled = true;
    }
    _flip = flip;
    Vector3 p = GetTransform().Position();
    p.x = _moveFrom;
    GetTransform().SetPosition(p);

    Ref<KOTRIL_Beat> self(this);
    // The slide may end after this component is gone, hence the checked Ref in place of a bare
    // this.
    _tween = PositionTween::MoveTo(GetGameObject(), {_moveTo, p.y, 0}, 3.0f, Ease::kSineOut, [self] {
        if (self) self->_start = false;
    });

    auto* pop = GetGameObject()->AddComponent<Util_TweenScale>();
    pop->_autoDestroyScript = true;
    const float sign = flip ? -1.0f : 1.0f;
    // The sign is on both ends of the scaling, so a flipped picture grows from -0.8 to -1.2 and
    // never passes through zero width.
    pop->Play({Util_TweenScale::Node{{0.8f * sign, 1, 1}, {1.2f * sign, 1.5f, 1}, _timeTo, 0}});

    _start = true;
    if (auto* renderer = GetGameObject()->GetComponent<SpriteRenderer>())
        StartRoutine(FadeAlpha(Ref<Drawable>(renderer), 0, 0.7f, 1.0f));
}

void KOTRIL_Beat::Hide() {
    StartFade(*this, 0);
}

void KOTRIL_Beat::Flip() {
    GetTransform().SetLocalScale(
        {-GetTransform().LocalScale().x, GetTransform().LocalScale().y, GetTransform().LocalScale().z});
}

void KOTRIL_BeatFX::Start() {
    _timeTo = Random::Range(0.0f, 0.2f);
}

void KOTRIL_BeatFX::Update() {
    _timeTo -= Time::deltaTime;
    if (_timeTo >= 0) return;
    // Blinking switches the renderer and leaves alpha alone, so it does not disturb a running
    // fade.
    if (auto* drawable = GetGameObject()->GetComponent<Drawable>())
        drawable->rendererEnabled = !drawable->rendererEnabled;
    _timeTo = Random::Range(0.0f, 0.2f);
}

void KOTRIL_BeatFX::Show() {
    if (auto* drawable = GetGameObject()->GetComponent<Drawable>())
        StartRoutine(FadeAlpha(Ref<Drawable>(drawable), 0, 1, 1.0f));
}

void KOTRIL_BeatFX::Hide() {
    StartFade(*this, 0);
}

void KOTRIL_BeatManager::Show(SpriteRenderer* locate, SpriteRenderer* remote, bool flipLocate,
                              bool flipRemove) {
    if (_localAnimal)
        if (auto* beat = _localAnimal->GetComponent<KOTRIL_Beat>()) beat->Show(locate, flipLocate);
    if (_remoteAnimal)
        if (auto* beat = _remoteAnimal->GetComponent<KOTRIL_Beat>()) beat->Show(remote, flipRemove);
    if (_lines)
        if (auto* fx = _lines->GetComponent<KOTRIL_BeatFX>()) fx->Show();
}

void KOTRIL_BeatManager::Hide() {
    for (const Ref<GameObject>& animal : {_localAnimal, _remoteAnimal})
        if (animal)
            if (auto* beat = animal->GetComponent<KOTRIL_Beat>()) beat->Hide();
    if (_lines)
        if (auto* fx = _lines->GetComponent<KOTRIL_BeatFX>()) fx->Hide();
}

void KOTRIL_GameBlackBackground::Show() {
    // Stops short of full alpha, so the table stays faintly visible behind the veil.
    StartFade(*this, 0.8f);
}

void KOTRIL_GameBlackBackground::Hide() {
    StartFade(*this, 0);
}
