/*
 * Looks up both text meshes once at start, then copies the parent's text on each update; if either
 * is missing, nothing happens.
 */
#include "foundation/copy_text_from_parent.h"

#include "platform/toolkit/text_mesh.h"

void Util_CopyTextFromParent::Start() {
    GameObject* parent = GetGameObject()->Parent();
    _parentText = parent ? parent->GetComponent<TextMesh>() : nullptr;
    _text = GetComponent<TextMesh>();
    Update();
}

void Util_CopyTextFromParent::Update() {
    if (_parentText && _text) _text->SetText(_parentText->Text());
}
