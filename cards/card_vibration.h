#pragma once
// Shakes the object it sits on: enabling it starts a shake of random side steps that ends with the
// object back in place and the component disabled, so enabling it again shakes again.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class KOTRIL_CardVibration : public Component {
public:
    std::vector<float> _steps;
    Vector3 _position;

    // Appends count pairs of offsets (x, then -x) and starts the shake.
    void Run(int count);

    void OnEnable() override;

private:
    Routine __shake();
    RoutineHandle _routine;
};
