#pragma once
// A background bubble: after a random wait it fades in, pauses and fades out.
#include "platform/engine/component.h"

class KOTRIL_BackgroundSphere : public Component {
public:
    void Start() override { Restart(); }
    void Update() override;
    void Restart();
    void Enable() {}

    float _timeToAnimation = 0;
};
