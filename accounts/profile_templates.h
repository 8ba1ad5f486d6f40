#pragma once
// Templates of the avatar editor and the three profile dialogs.
#include "platform/engine/scene_manager.h"

class KOTRIL_ProfileTemplates {
public:
    // "AvatarSetup": the doll "avatar" first, a button per part, the two sex toggles and Save.
    static Template Editor();
    // "AvatarProfile": title, two tabs with their panels, exit / editor / erase buttons and the figure.
    static Template OwnProfile();
    // "AvatarEnemyProfile": background, labels, "favourite" with the star, figure and three buttons.
    static Template ServerProfile();
    // "AvatarEnemyProfileDungeon": "totems" (children 0 to 6) first, "dungeons", figure, labels, buttons.
    static Template DungeonProfile();
};
