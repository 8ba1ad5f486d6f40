/*
 * Walks the object along its waypoints, spending each frame's distance on as many of them as it
 * covers. Play arms the route; Update advances it and ends it.
 */
#include "platform/toolkit/path_follower.h"

#include "platform/engine/time.h"

void PathFollower::Play() {
    _finished = false;
    _next = 0;
    _playing = !waypoints.empty();
    if (!_playing) return;
    GetTransform().SetLocalPosition(waypoints.front());
    _next = 1;
}

void PathFollower::Start() {
    if (playOnStart) Play();
}

void PathFollower::Update() {
    if (!_playing) return;
    Transform& t = GetTransform();
    // The distance of this frame, carried over the waypoints it passes.
    float left = speed > 0 ? speed * Time::deltaTime : 0;
    while (_next < waypoints.size()) {
        const Vector3 target = waypoints[_next];
        const float distance = Vector3::Distance(t.LocalPosition(), target);
        // With waypoints 3 units apart and 5 left, the first is reached and the object stops 2/3
        // of the way to the next.
        if (distance > left) {
            if (left > 0)
                t.SetLocalPosition(t.LocalPosition() + (target - t.LocalPosition()) * (left / distance));
            return;
        }
        t.SetLocalPosition(target);
        left -= distance;
        ++_next;
    }
    // Set before the event, so a handler may call Play again.
    _playing = false;
    _finished = true;
    OnFinished.Raise();
}
