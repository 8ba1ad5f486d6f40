#pragma once
// A small particle effect: dots that leave the object in random directions at `speed`, live `lifetime`
// seconds and fade out. Emits `rate` per second while emitting, or a burst with Emit(n).
#include <random>
#include <vector>

#include "platform/render/drawable.h"

class ParticleEmitter : public Drawable {
public:
    float rate = 10;
    float lifetime = 1;
    float speed = 1;
    float particleSize = 0.1f;  // world units
    int maxParticles = 200;
    bool emitting = true;
    ShapeKind shape = ShapeKind::kCircle;

    void Emit(int count);
    void Clear() { _particles.clear(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    bool IsPlaying() const { return emitting || !_particles.empty(); }

    void Update() override;
    void Draw(const Camera& camera) override;

private:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
    };
    std::vector<Particle> _particles;
    float _carry = 0;
    std::minstd_rand _random{12345};  // its own draws, so effects never shift the game's random stream
};
