#pragma once
// Templates of the black card and of the card pack: the card object with its loading mark as child 0,
// the "skin" with its builder, and the part templates the builders make. Placeholder art by name.
#include <memory>
#include <vector>

#include "platform/engine/scene_manager.h"

struct SpriteFrame;

class KOTRIL_CardBlackTemplates {
public:
    static Template Black();
    static Template Pack();
    // Part templates by part name ("counter", "cover", ... "utilizzata").
    static Template BlackPart(const char* name);
    // The pictures of the built-in pack catalogue, by picture name.
    static std::vector<std::shared_ptr<SpriteFrame>> PackPictures();
};
