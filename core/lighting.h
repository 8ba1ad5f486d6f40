#pragma once
// A flash of light: replays its alpha tween for ever, each step with a new duration of 1 to 3 s.
#include "platform/engine/component.h"

class Util_TweenAlpha;
class SpriteRenderer;

class KOTRIL_Lighting : public Component {
public:
    void Start() override;

    Ref<SpriteRenderer> _sprite;
    Ref<Util_TweenAlpha> _alphaTween;

private:
    void Replay();
};
