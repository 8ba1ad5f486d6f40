#pragma once
// A flickering flame: its colour moves towards a random grey over each second, then starts again from
// the colour it shows, so it never jumps.
#include "platform/engine/component.h"

class KOTRIL_AnimationFlame : public Component {
public:
    void Start() override { Reset(); }
    void Update() override;
    void Reset();

    float count = 0;
    Color c1 = Color::White();
    Color c2 = Color::White();
};
