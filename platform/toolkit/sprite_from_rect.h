#pragma once
// A new sprite frame over another frame's picture and texture rectangle, with a pivot of its own: the
// clash banner shows a card's picture this way without touching the card's frame.
#include <memory>

#include "platform/render/sprite_renderer.h"

class SpriteFromRect {
public:
    // Null when there is no source. A placeholder source gives a placeholder of the same name and size.
    static std::shared_ptr<SpriteFrame> Make(const SpriteFrame* source, Vector2 pivot = {0.5f, 0.5f});
};
