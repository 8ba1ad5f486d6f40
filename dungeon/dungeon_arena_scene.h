#pragma once
// The arena's scene ("DungeonArena"): eight master slots, the chest, the exit button, the counter and
// title, the profile, box and prize templates, the two closing overlays and the coin counter.
class GameObject;
class KOTRIL_DungeonArena;

namespace DungeonArenaScene {
// Registers "DungeonArena" in the scene table.
void Register();
// The whole arena under `root`.
KOTRIL_DungeonArena* Build(GameObject* root);
}  // namespace DungeonArenaScene
