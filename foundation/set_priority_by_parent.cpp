/*
 * Start looks up the nearest sprite and text above once; Update then carries their sorting order
 * over every frame.
 */
#include "foundation/set_priority_by_parent.h"

#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void Util_SetPriorityByParent::Start() {
    // From the parent upward: finding our own sprite would add _delta to itself every frame.
    GameObject* parent = GetGameObject()->Parent();
    _spriteParent = parent ? parent->GetComponentInParent<Sprite>() : nullptr;
    _textParent = parent ? parent->GetComponentInParent<TextMesh>() : nullptr;
    _sprite = GetComponent<Sprite>();
    _text = GetComponent<TextMesh>();
}

void Util_SetPriorityByParent::Update() {
    auto set = [this](int order) {
        if (_sprite) _sprite->sortingOrder = order;
        if (_text) _text->sortingOrder = order;
    };
    // If both exist, the text is applied last and wins: sprite order 5, text order 8 and a _delta
    // of 1 give 9.
    if (_spriteParent) set(_spriteParent->sortingOrder + _delta);
    if (_textParent) set(_textParent->sortingOrder + _delta);
}
