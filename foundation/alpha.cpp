/*
 * Looks up the text, sprite and renderer on its object at each enabling and passes alpha values to
 * those found; one added later waits for the next enabling.
 */
#include "foundation/alpha.h"

#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void Util_Alpha::OnEnable() {
    _kitTextMesh = GetComponent<TextMesh>();
    _kitSprite = GetComponent<Sprite>();
    _sprite = GetComponent<SpriteRenderer>();
}

void Util_Alpha::alpha(float value) {
    if (_kitTextMesh) _kitTextMesh->SetAlpha(value);
    if (_kitSprite) _kitSprite->SetAlpha(value);
    if (_sprite) _sprite->SetAlpha(value);
}
