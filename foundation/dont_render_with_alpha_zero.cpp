/*
 * Keeps a drawable from being rendered while its alpha is exactly 0. Start picks the first alpha
 * source found, sprite renderer before sprite before text mesh; Update then compares it every
 * frame.
 */
#include "foundation/dont_render_with_alpha_zero.h"

#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void Util_DontRenderWithAlphaZero::Start() {
    if (auto* s = GetComponent<SpriteRenderer>()) {
        _source = s;
    } else if (auto* k = GetComponent<Sprite>()) {
        _source = k;
    } else if (auto* t = GetComponent<TextMesh>()) {
        _source = t;
    }
    _renderer = GetComponent<Drawable>();
}

void Util_DontRenderWithAlphaZero::Update() {
    if (!_source || !_renderer) return;
    _renderer->rendererEnabled = _source->Alpha() != 0;
}
