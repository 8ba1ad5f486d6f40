#pragma once
// Keeps a box's text in the room its side pictures leave it, every frame: between the pictures shown on its
// left (the speaker's portrait, the card being bought) and those on its right (the objects a mission
// asks for), inside the box's frame. The text's height stays the template's.
#include <vector>

#include "platform/engine/component.h"

class Sprite;
class TextMesh;

class BoxTextLayout : public Component {
public:
    Ref<TextMesh> text;
    Ref<Sprite> frame;
    std::vector<Ref<GameObject>> left;
    std::vector<Ref<GameObject>> right;
    float margin = 0.3f;  // from the frame's edges
    float gap = 0.25f;    // from the pictures beside the text

    // Lays the text out at once (it does so by itself every frame).
    void LayOut();

protected:
    void LateUpdate() override { LayOut(); }
};
