#pragma once
// Tweens of an object's position: the whole local position, its x alone, or its y alone.
#include <vector>

#include "foundation/tween_component.h"
#include "foundation/tween_steps.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

struct Util_TweenMoveNode {
    Vector3 _start;
    Vector3 _end;
    float _timeTo = 0;
    float _delay = 0;
};

// Local position; each step's duration is measured from the start of the first step.
class Util_TweenMove : public Util_TweenComponent, public Util_TweenSteps<Util_TweenMoveNode> {
public:
    using Node = Util_TweenMoveNode;

    bool _autodestroy = false;
    bool _removeScriptWhenFinished = false;
    bool _done = false;

    bool IsDone() const { return _done; }
    void Play(const std::vector<Node>& list);
    // Play, then wait until the list has finished.
    Routine PlayAsync(std::vector<Node> list);

    void Start() override;

protected:
    Routine Stepping(int generation) override;
};

struct Util_TweenMoveXNode {
    float _start = 0;
    float _end = 0;
    float _timeTo = 0;
    float _delay = 0;
};

// Local x only (y and z as they are each frame). Enabling restarts the list, disabling rewinds it.
class Util_TweenMoveXBase : public Util_TweenComponent, public Util_TweenSteps<Util_TweenMoveXNode> {
public:
    using Node = Util_TweenMoveXNode;

    bool _autodestroy = false;
    bool _removeScriptWhenFinished = false;
    bool _done = false;
    // Raised in the frame that completes the last step, before that frame's value is applied.
    CallbackList _onFinished;

    bool IsDone() const { return _done; }
    void Play(const std::vector<Node>& list);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Routine Stepping(int generation) override;
};

class Util_TweenMoveX : public Util_TweenMoveXBase {};
class Util_TweenMoveX2 : public Util_TweenMoveXBase {};

struct Util_TweenMoveYNode {
    float _start = 0;
    float _end = 0;
    float _timeTo = 0;
    float _delay = 0;
    bool _randomDelay = false;  // the pause becomes a random 0.1 to 1 s whenever the step becomes current
};

// y only (x and z kept), local or world.
class Util_TweenMoveY : public Util_TweenComponent, public Util_TweenSteps<Util_TweenMoveYNode> {
public:
    using Node = Util_TweenMoveYNode;

    bool _relativePosition = true;
    bool _loop = false;
    bool _removeWhenFinished = false;
    bool _done = false;
    CallbackList _startEvent;  // once, at the first interpolating step
    CallbackList _finishedEvent;

    bool IsDone() const { return _done; }
    void Play(const std::vector<Node>& list);

    void Start() override;

protected:
    Routine Stepping(int generation) override;

private:
    void MakeCurrentWithPause(int index);
    void ApplyY(float y);
    bool _startRaised = false;
};
