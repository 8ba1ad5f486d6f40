#pragma once
// Small builders the screens' scene files share: a picture by sprite name, a text mesh on its own object,
// the card templates of a screen's list, its buttons, list, overlays and doors.
#include <functional>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"

class Camera;
class GameObject;
class Object;
class Sprite;
class TextMesh;
class TouchItem;
class UIScrollableArea;

namespace ScenePart {

// A "ui" sprite of the given size and drawing order; `label` false leaves a shape's emblem out.
Sprite* AddPicture(GameObject* g, const std::string& name, Vector2 size, int order, bool label = true);
// A child object `name` at `at` carrying a text mesh.
TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, float size, const std::string& text,
                int order, const std::string& layer = "Default");
// A card view fronted by the wrapper that starts it and gives it its per-frame turn, which writes its
// figures (attack, defence, power) as the match's cards get them; `scale` above 0 draws it at that scale.
Template Wrapped(Template card, float scale = 0);

// A button: the picture "Button" + name, a child "Text" with its caption, a collider and a touch item.
TouchItem* Button(GameObject* parent, const std::string& name, Vector3 at, const std::string& label,
                  Vector2 size = {2.2f, 0.8f}, int order = 20, float textSize = 0.3f);
// The scene's main camera, ten units before the screen.
Camera* MainCamera();
// A horizontal list "List" whose top left is at `at`: its backdrop (which ranks its touches below the cards
// it holds), its touch area and the scroll area over its child "Content".
UIScrollableArea* ScrollList(GameObject* parent, Vector3 at, float visible, float height);
// The tutorial overlay, tagged as the screens look for it.
Template TaggedTutorial(const std::string& name);
// The loading overlay that covers the screen while it builds; `opened` runs when it has opened.
GameObject* LoadingOverlay(GameObject* parent, std::function<void()> opened, const Object* owner);

// A closing overlay under `root`, hidden: shown, its two doors close over a black backdrop on the layer
// "Doors", and their end calls `finished` (typically a scene load).
Ref<GameObject> ClosingDoors(GameObject* root, const std::string& name, std::function<void()> finished);
// A timeline played when the object starts, `seconds` long, whose end sends `message` to the object.
void IntroCalling(GameObject* g, const char* message, float seconds = 1);

}  // namespace ScenePart
