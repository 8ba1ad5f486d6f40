/*
 * Builds a new frame from the source's name, picture and size, with the rectangle from TextureRect
 * and the caller's pivot.
 */
#include "platform/toolkit/sprite_from_rect.h"

std::shared_ptr<SpriteFrame> SpriteFromRect::Make(const SpriteFrame* source, Vector2 pivot) {
    if (!source) return nullptr;
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = source->name;
    frame->picture = source->picture;
    frame->pixelsPerUnit = source->pixelsPerUnit;
    frame->size = source->size;
    frame->rect = source->TextureRect();
    frame->pivot = pivot;
    return frame;
}
