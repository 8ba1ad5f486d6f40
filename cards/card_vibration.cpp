/*
 * Plays a queue of sideways offsets, one at the end of each frame, measured from the local
 * position stored on enabling.
 */
#include "cards/card_vibration.h"

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"

void KOTRIL_CardVibration::OnEnable() {
    _position = GetTransform().LocalPosition();
    Run(Random::Range(10, 20));
}

void KOTRIL_CardVibration::Run(int count) {
    for (int i = 0; i < count; ++i) {
        const float x = Random::Normal(0, 0.1f, 0.6f);
        _steps.push_back(x);
        _steps.push_back(-x);
    }
    // Stops the earlier shake so that two routines never drain the same queue; steps it left over
    // are played first.
    StopRoutine(_routine);
    _routine = StartRoutine(__shake());
}

Routine KOTRIL_CardVibration::__shake() {
    while (!_steps.empty()) {
        co_await EndOfFrame();
        GetTransform().SetLocalPosition({_position.x + _steps.front(), _position.y, _position.z});
        _steps.erase(_steps.begin());
    }
    GetTransform().SetLocalPosition(_position);
    SetEnabled(false);
}
