#pragma once
// The hall's objects as the "MainMenu" scene builds them.
#include "platform/engine/scene_manager.h"

class GameObject;
class KOTRIL_MainMenuController;

namespace HallScene {
// The hall's layers, bottom to top. Every part of the hall is drawn on one of them, and what is drawn
// above takes the touches: the hall itself (stage, figures, bar, counters), then an open form (profile,
// challenges, side view, tutorials, panels), then an open box (the message boxes' own drawing layer,
// where their priorities order them), then the doors that open and close the scene.
enum class Layer { kHall, kForm, kBox, kDoors };
// Puts every drawing of `part` (inactive ones included) on `layer`, keeping their order among themselves.
// A form also takes every touch meant for what lies under it, so that nothing of the hall is pressed
// through it and no second form opens from the hall while it is open.
void PutOnLayer(GameObject* part, Layer layer);
// The template whose object is put on `layer` once built: the way every hall form and box is made.
Template OnLayer(Template source, Layer layer);

// Builds the account objects under `root` and the controller on it; the hall opens when it starts.
KOTRIL_MainMenuController* BuildAccountSide(GameObject* root);
// The same objects without opening the hall: in the scene its opening overlay does that.
KOTRIL_MainMenuController* BuildAccountObjects(GameObject* root);
// The whole hall ("MainMenu") under `root`: the account objects, the bar, the stage, the overlays and
// every template; its opening overlay opens it.
KOTRIL_MainMenuController* Build(GameObject* root);
}  // namespace HallScene
