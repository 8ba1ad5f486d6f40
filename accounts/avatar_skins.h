#pragma once
// Small pieces of a stage figure: its mirroring and the random animation speed of hall figures.
#include "platform/engine/component.h"

// Mirrors a figure while showing its first child (the labels) the right way round.
class KOTRIL_AvatarSkins : public Component {
public:
    bool _flipped = false;
    void Flip();
    void Update() override;
};

class KOTRIL_AvatarHallAnimation : public Component {
public:
    float _speedAnimation = 1;
    void Start() override;
};
