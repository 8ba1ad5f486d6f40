#pragma once
// Draws its own sprite and text just above the nearest sprite and text of the objects above it.
#include "platform/engine/component.h"

class Sprite;
class TextMesh;

class Util_SetPriorityByParent : public Component {
public:
    void Start() override;
    void Update() override;

    int _delta = 0;

private:
    Ref<Sprite> _spriteParent;
    Ref<TextMesh> _textParent;
    Ref<Sprite> _sprite;
    Ref<TextMesh> _text;
};
