#pragma once
// Templates of the card pieces built here: a plain face for the skin maker and the evolution stars.
#include "platform/engine/scene_manager.h"

class KOTRIL_CardTemplates {
public:
    // A face with a "picture" child; the real card skins are built by the card view.
    static Template MinimalSkin();
};
