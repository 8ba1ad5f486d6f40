#pragma once
// The hall's objects as the "MainMenu" scene builds them: for now its account side (first menu, login
// dialog, registration form, recovery, boxes, wait label, the hidden keyboard and the logout button).
class GameObject;
class KOTRIL_MainMenuController;

namespace HallScene {
// Builds the account objects under `root` and the controller on it; StartGame runs when the hall starts.
KOTRIL_MainMenuController* BuildAccountSide(GameObject* root);
}  // namespace HallScene
