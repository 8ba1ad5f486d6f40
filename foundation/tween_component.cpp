/*
 * Restarts or stops the stepping routine; raising the generation outdates the old one.
 */
#include "foundation/tween_component.h"

void Util_TweenComponent::BeginStepping() {
    StopStepping();
    _routine = StartRoutine(Stepping(_generation));
}

void Util_TweenComponent::StopStepping() {
    ++_generation;
    if (_routine) _routine.Stop();
    _routine = {};
}
