/*
 * The emitter counts a random delay down and instantiates a puff at its end. Each puff draws its
 * own lifetime, speed and phase in Start, and from then on SmokeDrift moves it frame by frame
 * until the lifetime is over and it destroys itself.
 */
#include "core/smoke.h"

#include <cmath>

#include "foundation/auto_rotation.h"
#include "foundation/tween_alpha.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

// False means the object has just been handed to Destroy, so the caller must not go on working
// with it.
bool SmokeDrift(Component& self, float& life, float lifeMax, float& sin, float speed) {
    life += Time::deltaTime;
    if (life > lifeMax) {
        Object::Destroy(self.GetGameObject());
        return false;
    }
    // With life 1 of lifeMax 4 the scale is 0.2 + 0.8 / 4 = 0.4.
    const float s = 0.2f + 0.8f * life / lifeMax;
    Transform& t = self.GetTransform();
    t.SetLocalScale(Vector3(s, s, 1));
    sin += Time::deltaTime * speed;
    Vector3 p = t.Position();
    p.x += std::cos(sin) / 400;
    p.y += Time::deltaTime * speed;
    t.SetPosition(p);
    return true;
}

void KOTRIL_Smoke::Start() {
    lifeMax = Random::Range(2.0f, 5.0f);
    life = 0;
    sin = Random::Range(0.0f, 360.0f);
    speed = Random::Range(0.1f, 0.5f);
    const float turn = Random::Range(-100.0f, 100.0f);
    if (auto* rotation = GetComponent<Util_AutoRotation>()) rotation->_speed = turn;
    GetTransform().SetLocalScale(Vector3(0.2f, 0.2f, 1));
    const int pick = Random::Range(0, 3);
    if (auto* renderer = GetComponent<SpriteRenderer>()) {
        // A pick beyond the list leaves the renderer the sprite it already has.
        if (pick < static_cast<int>(_sprites.size()))
            renderer->sprite = _sprites[static_cast<std::size_t>(pick)];
    }
    auto* fade = GetGameObject()->AddComponent<Util_TweenAlpha>();
    // The two halves add up to lifeMax, so the puff is fully faded when SmokeDrift removes it: for
    // 4 seconds, alpha peaks at 0.25 after 2.
    fade->Play({{0, 0.25f, lifeMax / 2, 0, false}, {0.25f, 0, lifeMax / 2, 0, false}});
    const Vector3 world = GetTransform().Position();
    GetTransform().SetLocalPosition(Vector3(Random::Range(-0.1f, 0.1f), world.y, world.z));
}

void KOTRIL_Smoke::Update() {
    SmokeDrift(*this, life, lifeMax, sin, speed);
}

void KOTRIL_SmokeEmitter::Start() {
    t = Random::Range(0.05f, 0.1f);
}

void KOTRIL_SmokeEmitter::Update() {
    t -= Time::deltaTime;
    if (t >= 0) return;
    // Drawn before the puff is made, so a failed Instantiate also waits out a delay.
    t = Random::Range(0.1f, 0.25f);
    GameObject* puff = Instantiate(_template, GetGameObject());
    if (!puff) return;
    puff->SetActive(true);
    puff->transform.SetPosition(Vector3::Zero());
}
