#pragma once
// The objects of the match's end in the match scenes: skip, share and continue buttons, the coin counter
// and its popup, the experience caption. The scene builder calls Build once with the scene's root, which
// carries the match controller.
class GameObject;

class GameEndObjects {
public:
    static void Build(GameObject* root);
};
