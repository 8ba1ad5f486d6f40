#pragma once
// Smoke: puffs that rise, sway, grow and fade, and the emitter that makes them.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

struct SpriteFrame;

class KOTRIL_Smoke : public Component {
public:
    void Start() override;
    void Update() override;

    std::vector<std::shared_ptr<SpriteFrame>> _sprites;
    float life = 0;
    float lifeMax = 0;
    float speed = 0;
    float sin = 0;
};

class KOTRIL_SmokeEmitter : public Component {
public:
    void Start() override;
    void Update() override;

    Template _template;
    float t = 0;
};

// The shared drift of a puff or a bubble: lifetime, growth from 0.2 to 1, sway and rise.
bool SmokeDrift(Component& self, float& life, float lifeMax, float& sin, float speed);
