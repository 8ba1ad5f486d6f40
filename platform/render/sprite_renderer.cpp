/*
 * Turns a sprite frame into a quad on screen for SpriteArt: for a frame with a picture,
 * TextureRect settles which pixels are shown, WorldSize derives the size from those same pixels,
 * and Draw passes both on.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/render/camera.h"

std::shared_ptr<SpriteFrame> SpriteFrame::FromPicture(std::shared_ptr<Picture> picture, Vector2 pivot,
                                                      float pixelsPerUnit, std::string name) {
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = std::move(name);
    frame->picture = std::move(picture);
    frame->pivot = pivot;
    frame->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return frame;
}

std::shared_ptr<SpriteFrame> SpriteFrame::Placeholder(std::string name, Vector2 size) {
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = std::move(name);
    frame->size = size;
    return frame;
}

PixelRect SpriteFrame::TextureRect() const {
    if (!picture) return {};
    const PixelRect whole{0, 0, picture->Width(), picture->Height()};
    if (rect.IsEmpty()) return whole;
    // Kept inside the picture, so a stale rectangle never reads outside the texture.
    PixelRect r = rect;
    // Position first, since the room left for the size depends on it: in a picture 64 wide, x 50
    // and w 32 give w 14.
    r.x = std::clamp(r.x, 0, whole.w);
    r.y = std::clamp(r.y, 0, whole.h);
    r.w = std::min(r.w, whole.w - r.x);
    r.h = std::min(r.h, whole.h - r.y);
    return r;
}

Vector2 SpriteFrame::WorldSize() const {
    if (!picture) return size;
    const PixelRect r = TextureRect();
    // With a picture the size field is ignored: 200 pixels at 100 per unit make 2 world units.
    return {static_cast<float>(r.w) / pixelsPerUnit, static_cast<float>(r.h) / pixelsPerUnit};
}

void SpriteRenderer::Draw(const Camera& camera) {
    if (!sprite) return;
    ScreenQuad q = QuadFor(camera, sprite->WorldSize(), sprite->pivot);
    // A flip travels as a negative width or height, applied once the quad is worked out from size
    // and pivot.
    if (flipX) q.w = -q.w;
    if (flipY) q.h = -q.h;
    SpriteArt::Draw("", sprite->name, sprite->picture, q, ToRender(color), {}, true, sprite->TextureRect());
}
