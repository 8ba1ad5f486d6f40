#pragma once
// The hall's stage for the figures: three places on stage, seven off it (0 to 2 on the left, 3 to 5 on
// the right, 6 beyond them), the figure template and the daily dialog template.
class GameObject;
class KOTRIL_MainMenuController;

namespace HallFiguresStage {
void Build(GameObject* root, KOTRIL_MainMenuController* hall);
}
