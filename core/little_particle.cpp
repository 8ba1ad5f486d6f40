/*
 * Sets small sprites adrift with values drawn at random when each one starts. A manager counts
 * down and builds specks from its template; a speck then moves and turns by itself until the
 * fading tween on its object ends it. Spheres take their motion from SmokeDrift and add their own
 * tween in Start.
 */
#include "core/little_particle.h"

#include "core/smoke.h"
#include "foundation/tween_alpha.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"

void KOTRIL_LittleParticleSphere::Start() {
    lifeMax = Random::Range(2.0f, 5.0f);
    life = 0;
    sin = Random::Range(0.0f, 360.0f);
    speed = Random::Range(0.1f, 0.5f);
    GetTransform().SetLocalScale(Vector3(0.2f, 0.2f, 1));
    auto* fade = GetGameObject()->AddComponent<Util_TweenAlpha>();
    fade->_autoDestroy = true;
    // The two halves fill the whole life: with lifeMax 4, alpha rises to 0.5 in 2 s and falls to 0
    // in the next 2.
    fade->Play({{0, 0.5f, lifeMax / 2, 0, false}, {0.5f, 0, lifeMax / 2, 0, false}});
    const float x = Random::Range(-0.5f, 0.5f);
    const float y = Random::Range(-0.2f, 0.2f);
    GetTransform().SetLocalPosition(Vector3(x, y, GetTransform().Position().z));
}

void KOTRIL_LittleParticleSphere::Update() {
    SmokeDrift(*this, life, lifeMax, sin, speed);
}

void KOTRIL_LittleParticle::Start() {
    const float x = Random::Range(-1.0f, 1.0f);
    const float y = Random::Range(-1.0f, 1.0f);
    const float length = std::sqrt(x * x + y * y);
    // Scaled to length 1 so that _speed alone sets the pace: (0.3, 0.4) has length 0.5 and gives
    // (0.6, 0.8). A draw of (0, 0) goes along +x instead of dividing by zero.
    _direction = length > 0 ? Vector3(x / length, y / length, 0) : Vector3(1, 0, 0);
    _speed = Random::Range(1.0f, 2.0f);
    _speedRotation = Random::Range(20.0f, 40.0f);
}

void KOTRIL_LittleParticle::Update() {
    GetTransform().SetPosition(GetTransform().Position() + _direction * (_speed * Time::deltaTime));
    _autorotation += _speedRotation * Time::deltaTime;
    GetTransform().SetLocalRotation(_autorotation);
}

void KOTRIL_LittleParticleManager::Update() {
    _toNext -= Time::deltaTime;
    // _toNext starts at 0, so the first frame with elapsed time lets a speck out. At most one
    // leaves per frame, however far the count fell below 0.
    if (_toNext >= 0) return;
    _toNext = Random::Range(0.1f, 0.2f);
    GameObject* speck = Instantiate(_template, GetGameObject());
    if (speck) speck->SetActive(true);
}

Template KOTRIL_LittleParticleManager::SpeckTemplate() {
    return Template("LittleParticle", [](GameObject* parent) {
        GameObject* g = GameObject::Create("LittleParticle", parent);
        auto* renderer = g->AddComponent<SpriteRenderer>();
        renderer->sprite = SpriteFrame::Placeholder("little_particle", {0.1f, 0.1f});
        g->AddComponent<KOTRIL_LittleParticle>();
        auto* fade = g->AddComponent<Util_TweenAlpha>();
        fade->_autoDestroy = true;
        // Drawn inside the builder, so each run of it picks its own fade time.
        fade->_nodes = {{1, 0, Random::Range(2.0f, 4.0f), 0, false}};
        return g;
    });
}
