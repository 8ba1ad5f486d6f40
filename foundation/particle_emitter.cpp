/*
 * Counts a random wait down by frame time; at most one copy is made per frame, and overshoot is
 * dropped.
 */
#include "foundation/particle_emitter.h"

#include "platform/engine/random.h"
#include "platform/engine/time.h"

void Util_ParticleEmitter::Reset() {
    _timer = Random::Range(_timeToNextMin, _timeToNextMax);
}

void Util_ParticleEmitter::Update() {
    _timer -= Time::deltaTime;
    if (_timer > 0) return;
    Instantiate(_particle, GetTransform().Position());
    Reset();
}
