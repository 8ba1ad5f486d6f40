#pragma once
// Templates of the paper doll and of the stage figure.
#include "platform/engine/scene_manager.h"

class KOTRIL_AvatarTemplates {
public:
    // Seven layers; with twins, a darker copy of each drawn just behind it (the stage's outline).
    static Template Doll(bool withTwins = false);
    // The stage figure: doll, labels with shadows, bars, badge, selector, challenge button, balloon,
    // totems 0 to 6 and three dungeon graphics with their shadow. `dungeon` reports taps at once.
    static Template StageFigure(bool dungeon = false);
};
