#pragma once
// Turns its object about z at a steady speed.
#include "platform/engine/component.h"
#include "platform/engine/time.h"

class Util_AutoRotation : public Component {
public:
    void Update() override {
        _rotation += Time::deltaTime * _speed;
        GetTransform().SetLocalRotation(_rotation);
    }

    float _rotation = 0;
    float _speed = 1;
};
