#include "platform/toolkit/sprite.h"

#include "platform/toolkit/text_mesh.h"

namespace {

// A sprite whose object carries a text (a button with its label) shows that text, not an emblem under it.
bool HasOwnText(GameObject* object) {
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        GameObject* child = object->GetChild(i);
        if (!child->ActiveSelf()) continue;
        if (auto* text = child->GetComponent<TextMesh>(); text && text->IsDrawn() && !text->text.empty())
            return true;
    }
    return false;
}

}  // namespace

void Sprite::Draw(const Camera& camera) {
    if (spriteName.empty() && !picture) return;
    const ScreenQuad q = QuadFor(camera, {size.x * scale.x, size.y * scale.y}, pivot);
    SpriteArt::Draw(collection, spriteName, picture, q, ToRender(color), clip,
                    showLabel && !HasOwnText(GetGameObject()));
}
