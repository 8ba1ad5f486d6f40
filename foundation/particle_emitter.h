#pragma once
// Makes a copy of a template at its position at random intervals.
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class Util_ParticleEmitter : public Component {
public:
    void Start() override { Reset(); }
    void Reset();
    void Update() override;

    Template _particle;
    float _timeToNextMin = 0;
    float _timeToNextMax = 0;
    float _timer = 0;
};
