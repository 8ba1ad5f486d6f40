#pragma once
// Sets the alpha of the drawables on its object, keeping their colour.
#include "platform/engine/component.h"

class TextMesh;
class Sprite;
class SpriteRenderer;

class Util_Alpha : public Component {
public:
    void alpha(float value);
    void OnEnable() override;

private:
    Ref<TextMesh> _kitTextMesh;
    Ref<Sprite> _kitSprite;
    Ref<SpriteRenderer> _sprite;
};
