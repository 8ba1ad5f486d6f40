#pragma once
// Templates of the card parts made here: a plain face for the skin maker and the evolution stars.
#include "platform/engine/scene_manager.h"

class KOTRIL_CardTemplates {
public:
    // A face with a "picture" child; the real card skins are built by the card view.
    static Template MinimalSkin();
    // The star effect: a plain sprite with KOTRIL_StarChangeAnimal spraying StarParticle.
    static Template StarChange();
    // One star that drifts away and fades itself out in about 0.6 s.
    static Template StarParticle();
};
