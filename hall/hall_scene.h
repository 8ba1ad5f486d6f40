#pragma once
// The hall's objects as the "MainMenu" scene builds them: for now its account side (first menu, login
// dialog, registration form, recovery, boxes, wait label, the hidden keyboard and the logout button).
class GameObject;
class KOTRIL_MainMenuController;

namespace HallScene {
// Builds the account objects under `root` and the controller on it; the hall opens when it starts.
KOTRIL_MainMenuController* BuildAccountSide(GameObject* root);
// The same objects without opening the hall: in the scene its opening overlay does that.
KOTRIL_MainMenuController* BuildAccountObjects(GameObject* root);
}  // namespace HallScene
