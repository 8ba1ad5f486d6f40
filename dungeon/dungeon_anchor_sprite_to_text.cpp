/*
 * Places a sprite just outside one edge of its parent's text. Start takes half the sprite's width
 * once; Update adds it to half the text's width, and measures again when the text or its scale has
 * changed.
 */
#include "dungeon/dungeon_anchor_sprite_to_text.h"

#include "platform/render/camera.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void KOTRIL_DungeonAnchorSpriteToText::Start() {
    if (GameObject* parent = GetGameObject()->Parent())
        _text = Ref<TextMesh>(parent->GetComponent<TextMesh>());
    if (const Sprite* sprite = GetComponent<Sprite>())
        _spriteWidth = sprite->size.x * sprite->scale.x * GetTransform().LocalScale().x / 2;
}

void KOTRIL_DungeonAnchorSpriteToText::Update() {
    TextMesh* text = _text.Get();
    if (!text) return;
    const float scale = text->GetTransform().LocalScale().x;
    if (_placed && text->text == _currentText && scale == _scale) return;
    // With no camera nothing is remembered yet, so the next frame tries again.
    const Camera* camera = Camera::Main();
    if (!camera) return;
    _placed = true;
    _currentText = text->text;
    _scale = scale;
    _textWidth = text->MeasuredWidth(*camera) / 2 * _scale;
    // Half widths of 40 and 10 with _adding 2 give x = 52 for RIGHT and -52 for LEFT.
    const float d = _textWidth + _spriteWidth + _adding;
    Transform& t = GetTransform();
    t.SetLocalPosition({type == Type::RIGHT ? d : -d, 0, t.LocalPosition().z});
}
