#pragma once
// Tweens of an angle in degrees about one axis. The engine's transform turns about z only; the x and y
// angles are kept on the component for whoever draws the flip.
#include <vector>

#include "foundation/tween_component.h"
#include "foundation/tween_steps.h"

struct Util_TweenRotationNode {
    float _start = 0;
    float _end = 0;
    float _timeTo = 0;
    float _delay = 0;
};

class Util_TweenRotationBase : public Util_TweenComponent, public Util_TweenSteps<Util_TweenRotationNode> {
public:
    using Node = Util_TweenRotationNode;

    bool _loop = false;
    float _angle = 0;  // the angle last applied

    void Start() override;

protected:
    Routine Stepping(int generation) override;
    virtual void ApplyAngle(float degrees) { _angle = degrees; }
    // Called whenever a following step (or step 0 again by looping) becomes current.
    virtual void OnStepChanged() {}
};

class Util_TweenRotationX : public Util_TweenRotationBase {};

class Util_TweenRotationY : public Util_TweenRotationBase {
public:
    bool _removeScriptWhenFinished = false;

protected:
    void OnStepChanged() override;
};

class Util_TweenRotationZ : public Util_TweenRotationBase {
protected:
    void ApplyAngle(float degrees) override;
};
