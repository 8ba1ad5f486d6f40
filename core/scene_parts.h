#pragma once
// Small builders the screens' scene files share: a picture by sprite name and a text mesh on its own object.
#include <string>

#include "platform/engine/math.h"

class GameObject;
class Sprite;
class TextMesh;

namespace ScenePart {

// A "ui" sprite of the given size and drawing order; `label` false leaves a shape's emblem out.
Sprite* AddPicture(GameObject* g, const std::string& name, Vector2 size, int order, bool label = true);
// A child object `name` at `at` carrying a text mesh.
TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, float size, const std::string& text,
                int order, const std::string& layer = "Default");

// A timeline played when the object starts, `seconds` long, whose end sends `message` to the object.
void IntroCalling(GameObject* g, const char* message, float seconds = 1);

}  // namespace ScenePart
