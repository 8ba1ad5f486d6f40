/*
 * Copies the order every frame, so later changes of the parent's order are followed.
 */
#include "foundation/sprite_over_parent.h"

#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void Util_SpriteOverParent::Start() {
    _sprite = GetComponent<Sprite>();
    _text = GetComponent<TextMesh>();
    GameObject* parent = GetGameObject()->Parent();
    // Only the direct parent is looked at; without a sprite there, Update does nothing.
    _parent = parent ? parent->GetComponent<Sprite>() : nullptr;
}

void Util_SpriteOverParent::Update() {
    if (!_parent) return;
    if (_sprite) _sprite->sortingOrder = _parent->sortingOrder + 1;
    if (_text) _text->sortingOrder = _parent->sortingOrder + 1;
}
