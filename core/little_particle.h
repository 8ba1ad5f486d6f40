#pragma once
// Floating specks and bubbles of the menus, and the manager that lets specks out.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

struct SpriteFrame;

// A bubble: drifts like a smoke puff and fades in and out, then removes its object.
class KOTRIL_LittleParticleSphere : public Component {
public:
    void Start() override;
    void Update() override;

    std::vector<std::shared_ptr<SpriteFrame>> _sprites;
    float life = 0;
    float lifeMax = 0;
    float speed = 0;
    float sin = 0;
};

// A speck drifting in a straight line and turning. Its template carries its end (a fading tween).
class KOTRIL_LittleParticle : public Component {
public:
    void Start() override;
    void Update() override;

    Vector3 _direction;
    float _speed = 0;
    float _autorotation = 0;
    float _speedRotation = 1;
};

class KOTRIL_LittleParticleManager : public Component {
public:
    void Update() override;

    // A speck that fades out over 2 to 4 s and then removes its object.
    static Template SpeckTemplate();

    Template _template;
    float _toNext = 0;
};
