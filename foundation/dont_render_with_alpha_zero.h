#pragma once
// Switches its object's renderer off while the drawable is fully transparent.
#include "platform/engine/component.h"

class Drawable;

class Util_DontRenderWithAlphaZero : public Component {
public:
    void Start() override;
    void Update() override;

private:
    Ref<Drawable> _source;
    Ref<Drawable> _renderer;
};
