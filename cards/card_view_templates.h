#pragma once
// Card templates: a card object per family with the loading mark as child 0, the face "skin" with its
// builder (or its parts), the clash-effect locators, and the part templates the builders make.
// The art is placeholder art drawn from the sprite names.
#include <memory>
#include <vector>

#include "platform/engine/scene_manager.h"

struct SpriteFrame;

class KOTRIL_CardViewTemplates {
public:
    static constexpr float kFaceWidth = 5.6f;
    static constexpr float kFaceHeight = 8.4f;

    static Template Animal();
    static Template Special();
    // Black and pack cards (KOTRIL_CardBlackTemplates).
    static Template Black();
    static Template Pack();

    // Part templates of the animal builder, by part name ("attack", "cover", ... "Successed").
    static Template AnimalPart(const char* name);
    static Template SpecialPart(const char* name);
    // Every background sprite of the built-in cards.
    static std::vector<std::shared_ptr<SpriteFrame>> Backgrounds();
};
