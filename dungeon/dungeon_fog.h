#pragma once
// The dungeon's fog: puffs that drift and fade where they are born, and banks that cross the screen (lower
// banks larger, more opaque and faster). Decoration only: nothing else calls them.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"

class Camera;

// Makes a puff near its own object every so often; the first on the first frame.
class KOTRIL_DungeonFogManager : public Component {
public:
    Template _template;  // the puff
    float _timeToNewParticle = 0;
    float _minTime = 2.5f;
    float _maxTime = 2.5f;

    void Update() override;
};

// One puff: a sideways drift and a fade in and out over its life, then it is gone.
class KOTRIL_DungeonFog : public Component {
public:
    float min_move = -10;
    float max_move = 10;
    float min_life = 0.5f;
    float max_life = 1;
    float alpha_start = 0;
    float alpha_end = 1;
    float _life = 0;

    void Start() override;
};

// Sends a bank across every 1 to 3 s.
class KOTRIL_DungeonMapFogManager : public Component {
public:
    Template _template;  // the bank
    float _time = 0;

    void Start() override { _time = 0; }
    void Update() override;
};

// One bank: from one side of the camera's view to the other at a height of -4 to 3.
class KOTRIL_DungeonMapFog : public Component {
public:
    Ref<Camera> _camera;  // the main camera when unset
    Vector3 pt1;
    Vector3 pt2;

    void Start() override;
};
