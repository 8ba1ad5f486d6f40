#pragma once
// Small builders the screens' scene files share: a picture by sprite name and a text mesh on its own object.
#include <string>

#include "platform/engine/math.h"

class GameObject;
class KOTRIL_LoadingClosing;
class Sprite;
class TextMesh;

namespace ScenePart {

// A "ui" sprite of the given size and drawing order; `label` false leaves a shape's emblem out.
Sprite* AddPicture(GameObject* g, const std::string& name, Vector2 size, int order, bool label = true);
// A child object `name` at `at` carrying a text mesh.
TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, float size, const std::string& text,
                int order, const std::string& layer = "Default");

// The door halves over a black veil (`order` and the one above it, on `layer`), inactive: activated, they
// slide apart and raise their finished event; or, left active with `_enable` off, they wait for Enable.
KOTRIL_LoadingClosing* DoorOverlay(GameObject* parent, const std::string& name, int order,
                                   const std::string& layer = "Default");

}  // namespace ScenePart
