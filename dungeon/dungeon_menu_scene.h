#pragma once
// The mission board's scene ("DungeonMenu"): the map with its locators and node templates, the buttons, the
// dialogs' templates, the overlays that open and close the scene, the black card and the prize.
class GameObject;
class KOTRIL_DungeonMenu;

namespace DungeonMenuScene {
// Registers "DungeonMenu" in the scene table.
void Register();
// The whole board under `root`; its opening overlay opens it.
KOTRIL_DungeonMenu* Build(GameObject* root);
}  // namespace DungeonMenuScene
