/*
 * Moves, ages and draws particles that fly out from the object's position. Update advances the
 * live ones, removes the expired and emits new ones at `rate` per second; Draw fades them with
 * age.
 */
#include "platform/toolkit/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

void ParticleEmitter::Emit(int count) {
    const Vector3 origin = GetTransform().Position();
    // Particles beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        const float angle = std::uniform_real_distribution<float>(0.0f, 2 * Mathf::kPi)(_random);
        _particles.push_back(Particle{origin, {std::cos(angle) * speed, std::sin(angle) * speed, 0}, 0});
    }
}

void ParticleEmitter::Update() {
    const float dt = Time::deltaTime;
    for (Particle& p : _particles) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [this](const Particle& p) { return p.age >= lifetime; });
    // Comes after the ageing, so existing particles finish their flight when emission is off.
    if (!emitting || rate <= 0) return;
    // Carries the fraction between frames: rate 20 and dt 0.125 make 2.5, so 2 are emitted, and
    // the next frame reaches 3.
    _carry += rate * dt;
    const int n = static_cast<int>(_carry);
    _carry -= static_cast<float>(n);
    Emit(n);
}

void ParticleEmitter::Draw(const Camera& camera) {
    const float ppu = camera.PixelsPerUnit();
    const float px = particleSize * ppu;
    for (const Particle& p : _particles) {
        Color c = color;
        c.a *= lifetime > 0 ? 1.0f - p.age / lifetime : 1.0f;
        const Vector3 s = camera.WorldToScreenPoint(p.position);
        // Screen points have y up while the drawing call takes it from the top: at height 600, y
        // 100 becomes 500.
        RenderDevice::FillShape(shape, s.x, static_cast<float>(Screen::height) - s.y, px, px, 0, ToRender(c));
    }
}
