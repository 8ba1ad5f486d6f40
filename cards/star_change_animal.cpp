/*
 * Drops star particles one at a time at the centre of the effect's object, paced by a timer in
 * Update, until the fade added by Hide destroys that object. SetPriority stores the order each
 * later spawn reads, so particles already alive keep theirs.
 */
#include "cards/star_change_animal.h"

#include "foundation/tween_alpha.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

void KOTRIL_StarChangeAnimal::SetPriority(int priority) {
    if (auto* renderer = GetComponent<SpriteRenderer>()) renderer->sortingOrder = priority;
    _priority = priority;
}

void KOTRIL_StarChangeAnimal::Hide() {
    auto* fade = GetGameObject()->AddComponent<Util_TweenAlpha>();
    fade->_autoDestroy = true;
    fade->_children = true;  // the particles fade with the effect
    fade->Play({{1, 0, 0.5f, 0, false}});
}

void KOTRIL_StarChangeAnimal::Update() {
    _timer += Time::deltaTime;
    if (_timer <= 0.1f) return;
    // Restarting from zero drops the excess, so a long frame still gives one particle and not a
    // burst.
    _timer = 0;
    GameObject* particle = Instantiate(_particleStar, GetGameObject());
    if (!particle) return;
    particle->SetActive(true);
    particle->transform.SetLocalPosition(Vector3::Zero());
    if (auto* renderer = particle->GetComponent<SpriteRenderer>()) renderer->sortingOrder = _priority - 1;
}
