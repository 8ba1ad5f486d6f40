#pragma once
// Moves its object along a route of local waypoints at a speed in units per second; finished after the last
// waypoint. The object starts at the first waypoint when the route begins.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class PathFollower : public Component {
public:
    std::vector<Vector3> waypoints;  // local positions, in order
    float speed = 1;                 // units per second; 0 or less stands still
    bool playOnStart = true;

    // Raised once, in the frame that reaches the last waypoint.
    Event<> OnFinished;

    // Starts the route from its first waypoint.
    void Play();
    bool IsFinished() const { return _finished; }
    bool IsPlaying() const { return _playing; }

    void Start() override;
    void Update() override;

private:
    std::size_t _next = 0;
    bool _playing = false;
    bool _finished = false;
};
