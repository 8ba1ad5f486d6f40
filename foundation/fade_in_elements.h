#pragma once
// Fades listed texts and sprites in after a delay, then sends a message to a target.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class TextMesh;
class Sprite;

class Util_FadeInElements : public Component {
public:
    void Start() override { StartRoutine(FadeIn(this)); }

    std::vector<Ref<TextMesh>> _texts;
    std::vector<Ref<Sprite>> _sprites;
    Ref<GameObject> _target;
    std::string _function;
    float _delay = 0;
    float _speed = 1;

private:
    static Routine FadeIn(Ref<Util_FadeInElements> self);
    void Apply(float alpha);
};
