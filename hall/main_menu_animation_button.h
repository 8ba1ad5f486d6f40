#pragma once
// A button that pulses now and then to draw the eye: every 3 to 6 seconds it grows a little and settles.
#include "platform/engine/component.h"

class KOTRIL_MainMenuAnimationButton : public Component {
public:
    static constexpr float kMinDelay = 3;
    static constexpr float kMaxDelay = 6;
    float _timeToAnimation = 0;  // seconds until the next pulse; negative while one runs

protected:
    void Start() override;
    void Update() override;
};
