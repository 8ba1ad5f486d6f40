#pragma once
// Shows the text of its parent's text mesh.
#include "platform/engine/component.h"

class TextMesh;

class Util_CopyTextFromParent : public Component {
public:
    void Start() override;
    void Update() override;

private:
    Ref<TextMesh> _parentText;
    Ref<TextMesh> _text;
};
