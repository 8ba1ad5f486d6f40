#pragma once
// What every tween member shares: one stepping routine at a time. Beginning a new one stops the old, so
// a tween played and started in the same frame still runs at its stated speed.
#include "platform/engine/component.h"

class Util_TweenComponent : public Component {
protected:
    // Stops the running stepping routine (if any) and starts a new one; its first step runs at once.
    void BeginStepping();
    void StopStepping();
    // The stepping routine; it must end as soon as IsCurrent(generation) turns false.
    virtual Routine Stepping(int generation) = 0;
    bool IsCurrent(int generation) const { return generation == _generation && IsAlive(); }
    // Removes this component (the end of a list with the script's auto-destroy).
    void RemoveSelf() { Object::Destroy(this); }
    void DestroyObject() { Object::Destroy(GetGameObject()); }

private:
    int _generation = 0;
    RoutineHandle _routine;
};
