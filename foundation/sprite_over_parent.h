#pragma once
// Draws its own sprite and text one step above its parent's sprite.
#include "platform/engine/component.h"

class Sprite;
class TextMesh;

class Util_SpriteOverParent : public Component {
public:
    void Start() override;
    void Update() override;

private:
    Ref<Sprite> _sprite;
    Ref<TextMesh> _text;
    Ref<Sprite> _parent;
};
