/*
 * Builds the recurring parts of a screen as game objects with their components already wired. Some
 * functions create the objects at once under a given parent; Wrapped and TaggedTutorial return a
 * Template whose builder runs at each instantiation. The overlays take a callback and subscribe it
 * to the finished event of the component that plays them. Returned pointers refer to components or
 * objects in the scene tree, so callers can go on adjusting them.
 */
#include "core/scene_parts.h"

#include "cards/card_wrapper_entity.h"
#include "core/game_loading.h"
#include "core/loading_closing.h"
#include "core/screen_templates.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/sorting_layers.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/timeline.h"
#include "platform/toolkit/touch_item.h"

namespace ScenePart {

// Adds the sprite to g itself and leaves its position alone, so the caller places the object.
Sprite* AddPicture(GameObject* g, const std::string& name, Vector2 size, int order, bool label) {
    auto* sprite = g->AddComponent<Sprite>();
    sprite->SetSprite("ui", name);
    sprite->size = size;
    sprite->sortingOrder = order;
    sprite->showLabel = label;
    return sprite;
}

TextMesh* Label(GameObject* parent, const std::string& name, Vector3 at, float size, const std::string& text,
                int order, const std::string& layer) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* mesh = g->AddComponent<TextMesh>();
    mesh->text = text;
    mesh->characterSize = size;
    mesh->sortingOrder = order;
    mesh->sortingLayerName = layer;
    return mesh;
}

// The card template is captured by value, so the result can outlive the argument. Any scale above
// 0 adds "Small" to the name, which tells the scaled template from the plain one.
Template Wrapped(Template card, float scale) {
    return Template(card.Name() + (scale > 0 ? "Small" : ""), [card, scale](GameObject* parent) {
        GameObject* g = Instantiate(card, parent);
        // A failed instantiation is passed on as null before anything is added to it.
        if (!g) return g;
        if (scale > 0) g->transform.SetLocalScale({scale, scale, 1});
        g->AddComponent<KOTRIL_CardWrapperEntity>();
        return g;
    });
}

TouchItem* Button(GameObject* parent, const std::string& name, Vector3 at, const std::string& label,
                  Vector2 size, int order, float textSize) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    AddPicture(g, "Button" + name, size, order, false);
    // One order higher and slightly nearer the camera than the picture, so the caption is drawn
    // over it.
    Label(g, "Text", {0, 0, -0.1f}, textSize, label, order + 1)->color = Color::Black();
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    // No handler is attached yet; the caller subscribes to the returned item.
    return g->AddComponent<TouchItem>();
}

Camera* MainCamera() {
    auto* cam = GameObject::Create("Main Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->SetTag("MainCamera");
    return cam->AddComponent<Camera>();
}

UIScrollableArea* ScrollList(GameObject* parent, Vector3 at, float visible, float height) {
    auto* list = GameObject::Create("List", parent);
    list->transform.SetLocalPosition(at);
    Sprite* backdrop = AddPicture(list, "ListBackground", {visible, height}, -1, false);
    // With the pivot at the top left the backdrop extends right and down from the list's position.
    backdrop->pivot = {0, 1};
    backdrop->color = {0.12f, 0.14f, 0.18f, 1};
    auto* collider = list->AddComponent<BoxCollider>();
    collider->size = {visible, height, 0};
    // The collider is centred by hand to cover the same area: a list 10 wide and 3 high gets the
    // centre (5, -1.5).
    collider->center = {visible / 2, -height / 2, 0};
    auto* item = list->AddComponent<TouchItem>();
    auto* content = GameObject::Create("Content", list);
    auto* area = list->AddComponent<UIScrollableArea>();
    area->backgroundUIItem = item;
    area->contentContainer = content;
    area->scrollAxes = UIScrollableArea::Axes::XAxis;
    area->visibleAreaLength = visible;
    // Starts out equal to the visible length; the caller sets the real length once the content is
    // filled.
    area->contentLength = visible;
    return area;
}

Template TaggedTutorial(const std::string& name) {
    return Template(name, [](GameObject* parent) {
        GameObject* overlay = Instantiate(ScreenTemplates::Tutorial(), parent);
        if (overlay) overlay->SetTag("Tutorial");
        return overlay;
    });
}

Ref<GameObject> ClosingDoors(GameObject* root, const std::string& name, std::function<void()> finished) {
    // The doors cover everything, the boxes' layer included.
    SortingLayers::Add("Doors");
    auto* g = GameObject::Create(name, root);
    g->transform.SetLocalPosition({0, 0, -6});
    Sprite* backdrop = AddPicture(g, "Background", {40, 12}, 70, false);
    backdrop->color = {0, 0, 0, 1};
    backdrop->sortingLayerName = "Doors";
    auto* doors = g->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Background = Ref<Sprite>(backdrop);
    for (const bool left : {true, false}) {
        auto* half = GameObject::Create(left ? "Left" : "Right", g);
        Sprite* s = AddPicture(half, left ? "DoorLeft" : "DoorRight", {4.5f, 10}, 71, false);
        // Each half is anchored at its inner edge, the left one at x 1 and the right one at x 0,
        // so the doors meet when both objects stand at the same x.
        s->pivot = {left ? 1.0f : 0.0f, 0.5f};
        s->sortingLayerName = "Doors";
        (left ? doors->_Left : doors->_Right) = Ref<GameObject>(half);
    }
    doors->_finishedEvent.AddListener(std::move(finished), g);
    // Hidden only after everything is wired; the caller activates the returned object to start the
    // closing.
    g->SetActive(false);
    return Ref<GameObject>(g);
}

GameObject* LoadingOverlay(GameObject* parent, std::function<void()> opened, const Object* owner) {
    GameObject* loading = Instantiate(ScreenTemplates::GameLoading(), parent);
    // If the overlay cannot be made, null is returned and `opened` never runs. Otherwise the
    // template must carry a KOTRIL_GameLoading, as its component is used unchecked.
    if (loading)
        loading->GetComponent<KOTRIL_GameLoading>()->_finishedEvent.AddListener(std::move(opened), owner);
    return loading;
}

void IntroCalling(GameObject* g, const char* message, float seconds) {
    auto* intro = g->AddComponent<Timeline>();
    TimelineClip clip;
    clip.name = "Intro";
    clip.length = seconds;
    // The event sits at the clip's very end, so with 1 second the message goes out at time 1.
    clip.events = {{seconds, message}};
    intro->AddClip(std::move(clip));
    intro->defaultClip = "Intro";
}

}  // namespace ScenePart
