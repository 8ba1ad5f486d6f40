#pragma once
// A totem that dims and brightens again now and then: 1 to 8 s after it starts, and 1 to 8 s after each
// blink has ended.
#include "platform/engine/component.h"

class KOTRIL_DungeonTotemBlink : public Component {
public:
    float _time = 0;

    void Start() override { ComputeTime(); }
    void Update() override;
    // White to grey over 1 s, back to white over 2 s; the next wait is drawn at its end.
    void Blink();
    void ComputeTime();
};
