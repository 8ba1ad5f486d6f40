#include "platform/render/sprite_renderer.h"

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

Vector2 SpriteFrame::WorldSize() const {
    if (!picture) return size;
    return {static_cast<float>(picture->Width()) / pixelsPerUnit,
            static_cast<float>(picture->Height()) / pixelsPerUnit};
}

void SpriteRenderer::Draw(const Camera& camera) {
    if (!sprite) return;
    ScreenQuad q = QuadFor(camera, sprite->WorldSize(), sprite->pivot);
    if (flipX) q.w = -q.w;
    if (flipY) q.h = -q.h;
    SpriteArt::Draw("", sprite->name, sprite->picture, q, ToRender(color));
}
