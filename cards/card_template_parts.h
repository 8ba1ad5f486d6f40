#pragma once
// Small builders the card templates share: a placeholder sprite from the "cards" collection, a text, a
// named child at a local position, and the parts every card family builds alike.
#include <string>

#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace KOTRIL_CardTemplateParts {

inline Sprite* AddSprite(GameObject* o, const char* name, Vector2 size, Color color = Color::White()) {
    auto* s = o->AddComponent<Sprite>();
    s->SetSprite("cards", name);
    s->size = size;
    s->SetColor(color);
    s->showLabel = false;
    return s;
}

inline TextMesh* AddText(GameObject* o, const std::string& text, float size, Color color = Color::Black()) {
    auto* t = o->AddComponent<TextMesh>();
    t->SetText(text);
    t->characterSize = size;
    t->SetColor(color);
    return t;
}

inline GameObject* Child(GameObject* parent, const char* name, Vector3 position = {}) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform.SetLocalPosition(position);
    return o;
}

// The card object: loading mark as child 0, then the skin with its frame, shadow locators and background.
GameObject* CardObject(GameObject* parent, const char* name, const char* face);
// A round touch button whose first child is its mark.
GameObject* RoundButton(GameObject* parent, const char* name, const char* sprite, const char* mark,
                        Color color);
GameObject* Cover(GameObject* parent);
GameObject* Shadow(GameObject* parent);

}  // namespace KOTRIL_CardTemplateParts
