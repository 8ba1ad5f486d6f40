#pragma once
// Keeps a sprite beside its parent's text, on its left or right, as the text changes.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class TextMesh;

class KOTRIL_DungeonAnchorSpriteToText : public Component {
public:
    enum class Type { LEFT = 0, RIGHT = 1 };

    Type type = Type::LEFT;
    float _adding = 0;
    Ref<TextMesh> _text;
    float _textWidth = 0;
    float _spriteWidth = 0;
    std::string _currentText;
    float _scale = 1;

    void Start() override;
    void Update() override;

private:
    bool _placed = false;
};
