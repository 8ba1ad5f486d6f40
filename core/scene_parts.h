#pragma once
// Small builders the screens' scene files share: a picture by sprite name and a text mesh on its own object.
#include <functional>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

class GameObject;
class Sprite;
class TextMesh;

namespace ScenePart {

// A "ui" sprite of the given size and drawing order; `label` false leaves a shape's emblem out.
Sprite* AddPicture(GameObject* g, const std::string& name, Vector2 size, int order, bool label = true);
// A child object `name` at `at` carrying a text mesh.
TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, float size, const std::string& text,
                int order, const std::string& layer = "Default");

// A closing overlay under `root`, hidden: shown, its two doors close over a black backdrop on the layer
// "Doors", and their end calls `finished` (typically a scene load).
Ref<GameObject> ClosingDoors(GameObject* root, const std::string& name, std::function<void()> finished);
// A timeline played when the object starts, `seconds` long, whose end sends `message` to the object.
void IntroCalling(GameObject* g, const char* message, float seconds = 1);

}  // namespace ScenePart
