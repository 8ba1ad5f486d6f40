#pragma once
// The hall's objects as the "MainMenu" scene builds them.
class GameObject;
class KOTRIL_MainMenuController;

namespace HallScene {
// Builds the account objects under `root` and the controller on it; the hall opens when it starts.
KOTRIL_MainMenuController* BuildAccountSide(GameObject* root);
// The same objects without opening the hall: in the scene its opening overlay does that.
KOTRIL_MainMenuController* BuildAccountObjects(GameObject* root);
// The whole hall ("MainMenu") under `root`: the account objects, the bar, the stage, the overlays and
// every template; its opening overlay opens it.
KOTRIL_MainMenuController* Build(GameObject* root);
}  // namespace HallScene
