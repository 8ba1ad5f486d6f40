#pragma once
// Tweens of an object's local scale: a step list (optionally applied to every descendant too), and a
// single grow-past-and-settle bounce.
#include <vector>

#include "foundation/tween_component.h"
#include "foundation/tween_steps.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

struct Util_TweenScaleNode {
    Vector3 _start;
    Vector3 _end;
    float _timeTo = 0;
    float _delay = 0;
};

class Util_TweenScale : public Util_TweenComponent, public Util_TweenSteps<Util_TweenScaleNode> {
public:
    using Node = Util_TweenScaleNode;

    bool _autoDestroy = false;
    bool _autoDestroyScript = false;
    bool _children = false;
    // Looping restores the list taken at start, waits a second, then plays again.
    bool _loop = false;
    bool _done = false;
    CallbackList _startEvent;  // once in the component's life, at its first interpolating step
    CallbackList _finishedEvent;

    bool IsDone() const { return _done; }
    void Play(const std::vector<Node>& list);
    void ApplyScale(Vector3 scale);

    void Start() override;

protected:
    Routine Stepping(int generation) override;

private:
    std::vector<Node> _loopCopy;
    bool _startRaised = false;
};

class Util_TweenScaleBounce : public Util_TweenComponent {
public:
    enum class State { kOut = 0, kIn = 1, kDone = 2 };

    float _scaleMin = 0;
    float _scaleMax = 1;
    float _speed = 1;
    State _state = State::kOut;
    float _scale = 0;

    void Start() override;

protected:
    Routine Stepping(int generation) override;
};
