#include "platform/toolkit/sprite.h"

void Sprite::Draw(const Camera& camera) {
    if (spriteName.empty() && !picture) return;
    const ScreenQuad q = QuadFor(camera, {size.x * scale.x, size.y * scale.y}, pivot);
    SpriteArt::Draw(collection, spriteName, picture, q, ToRender(color), clip, showLabel);
}
