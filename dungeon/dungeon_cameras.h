#pragma once
// The two cameras of a dungeon screen: one draws what lies behind the windows (the board's map and nodes,
// the arena's masters, the maze's room) and carries the blur; over it a sharp one draws everything else,
// so that a window or a box opened over the blurred screen reads clearly.
#include <string>

class Camera;
class GameObject;

namespace DungeonCameras {
// The layer of what lies behind the windows.
constexpr int kBehindLayer = 8;

// The camera behind: tagged "MainCamera", sees only the layer behind, with the blur effect and its fades.
// `parent` may be null (a root of its own).
Camera* Behind(GameObject* parent, const std::string& name);
// The sharp camera over it: everything but the layer behind, drawn after it without clearing it.
Camera* Windows(GameObject* parent, const std::string& name);
// Puts an object and everything under it on the layer behind the windows.
void PutBehind(GameObject* g);
}  // namespace DungeonCameras
