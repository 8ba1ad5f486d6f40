#pragma once
// The objects of the match's end in the match scenes: skip, share and continue buttons, the coin counter
// with its slide-in and its popup, the experience caption, the special-card prize popup, the black-card
// spot, the not-effect particle and the exit overlay. The scene builder calls Build once with the
// scene's root, which carries the match controller.
#include "platform/engine/scene_manager.h"

class GameObject;
class KOTRIL_GameArcade;

class GameEndObjects {
public:
    static void Build(GameObject* root);

    // The templates Build hands to the controller.
    static Template CoinPopup(KOTRIL_GameArcade* arcade);
    static Template BlackCardSpot();
    static Template NotEffectParticle();

    // Whether the match may go on from the prize popup: no popup, or a popup that is done.
    static bool IsPrizeDone(GameObject* popup);
};
