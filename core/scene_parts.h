#pragma once
// Small builders the screens' scene files share: a picture by sprite name, a text mesh on its own object,
// and the card templates of a screen's list.
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/scene_manager.h"

class GameObject;
class Sprite;
class TextMesh;

namespace ScenePart {

// A "ui" sprite of the given size and drawing order; `label` false leaves a shape's emblem out.
Sprite* AddPicture(GameObject* g, const std::string& name, Vector2 size, int order, bool label = true);
// A child object `name` at `at` carrying a text mesh.
TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, float size, const std::string& text,
                int order, const std::string& layer = "Default");
// A card view fronted by the wrapper that starts it and gives it its per-frame turn, which writes its
// figures (attack, defence, power) as the match's cards get them; `scale` above 0 draws it at that scale.
Template Wrapped(Template card, float scale = 0);

}  // namespace ScenePart
