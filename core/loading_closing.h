/*
 * Two of these components end in a _finishedEvent that other code can listen to:
 * KOTRIL_LoadingClosing drives its own halves, while KOTRIL_LoadingOpening waits for a
 * KOTRIL_LoadingLeftOpen and a KOTRIL_LoadingRightOpen to report IsFinished. The two Close
 * components need no call, as they begin in Start, and they raise no event.
 */
#pragma once
// The door transitions: halves that slide apart by code, halves that slide away when they start,
// and animated halves that report their own end.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class Sprite;

class KOTRIL_LoadingClosing : public Component {
public:
    Ref<GameObject> _Left;
    Ref<GameObject> _Right;
    // The halves and the background are each optional; the slide skips those that are not set.
    Ref<Sprite> _Background;
    CallbackList _finishedEvent;
    // Read just before the event is raised, so a listener that changes it is too late for that
    // run.
    bool _destroyWhenFinished = true;
    bool _enable = true;

    void Enable();
    void AnimationFinished() { _finished = true; }
    // Set by AnimationFinished alone. The end of the coded slide shows in Progress reaching 1 and
    // in _finishedEvent.
    bool IsFinished() const { return _finished; }
    float Progress() const { return _time; }

protected:
    void Start() override;

private:
    // Static with a Ref instead of a member routine, so that it can notice its component is gone
    // after a wait rather than use a dead this.
    static Routine Opening(Ref<KOTRIL_LoadingClosing> self);
    bool _finished = false;
    float _time = 0;
};

class KOTRIL_LoadingLeftOpen : public Component {
public:
    void AnimationFinished() { _finished = true; }
    bool IsFinished() const { return _finished; }

protected:
    void Awake() override {
        // The string is the name a sender must use to reach the method.
        RegisterMessage("AnimationFinished", [this] { AnimationFinished(); });
    }

private:
    bool _finished = false;
};

class KOTRIL_LoadingRightOpen : public Component {
public:
    void AnimationFinished() { _finished = true; }
    bool IsFinished() const { return _finished; }

protected:
    void Awake() override {
        RegisterMessage("AnimationFinished", [this] { AnimationFinished(); });
    }

private:
    bool _finished = false;
};

class KOTRIL_LoadingOpening : public Component {
public:
    Ref<GameObject> _animatorLeft;
    Ref<GameObject> _animatorRight;
    // Optional; placed at this object's position when both halves are done.
    Template _particlesDust;
    CallbackList _finishedEvent;
    void AnimationFinished() { _finished = true; }

protected:
    void Update() override;

private:
    static Routine RaiseLater(Ref<KOTRIL_LoadingOpening> self);
    bool _done = false;
    bool _finished = false;
};

// Slides its object to x -284 (left) or +284 (right) over one second.
class KOTRIL_LoadingLeftClose : public Component {
protected:
    void Start() override;
};

class KOTRIL_LoadingRightClose : public Component {
protected:
    void Start() override;
};

class KOTRIL_TestLoadingOpening : public Component {
public:
    void LoadingClosing();
};
