#pragma once
// Dragonflies of the maze's rooms: one at a time, 3 to 8 s apart, never in rooms whose picture index is
// above 4. A dragonfly's "Actor" child follows its route (PathFollower) and flaps between two sprites.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_LibellulaManager : public Component {
public:
    std::vector<Template> _libellule;
    Ref<GameObject> _libellula;  // the dragonfly flying
    float _timeToLibellula = 0;
    int _indexCurrentMap = 0;

    void Start() override;
    void Update() override;
};

// Swaps the two wing sprites every _speed / 100 s.
class KOTRIL_LibellulaAnimation : public Component {
public:
    Ref<GameObject> sprite1;
    Ref<GameObject> sprite2;
    float _speed = 10;
    float _time = 0;

    void Update() override;
};

// Set by the end of the flight.
class KOTRIL_LibellulaState : public Component {
public:
    bool _finished = false;

    void Finished() { _finished = true; }
    bool IsFinished() const { return _finished; }
};

// Raises its event when an animation event calls OnFinish.
class KOTRIL_LibellulaFinished : public Component {
public:
    Event<> _finished;

    void OnFinish() { _finished.Raise(); }
};
