#include "core/scene_parts.h"

#include "core/loading_closing.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/timeline.h"

namespace ScenePart {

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
    g->transform.localPosition = at;
    auto* mesh = g->AddComponent<TextMesh>();
    mesh->text = text;
    mesh->characterSize = size;
    mesh->sortingOrder = order;
    mesh->sortingLayerName = layer;
    return mesh;
}

Ref<GameObject> ClosingDoors(GameObject* root, const std::string& name, std::function<void()> finished) {
    auto* g = GameObject::Create(name, root);
    g->transform.localPosition = {0, 0, -6};
    Sprite* backdrop = AddPicture(g, "Background", {40, 12}, 70, false);
    backdrop->color = {0, 0, 0, 1};
    backdrop->sortingLayerName = "Doors";
    auto* doors = g->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Background = Ref<Sprite>(backdrop);
    for (const bool left : {true, false}) {
        auto* half = GameObject::Create(left ? "Left" : "Right", g);
        Sprite* s = AddPicture(half, left ? "DoorLeft" : "DoorRight", {4.5f, 10}, 71, false);
        s->pivot = {left ? 1.0f : 0.0f, 0.5f};
        s->sortingLayerName = "Doors";
        (left ? doors->_Left : doors->_Right) = Ref<GameObject>(half);
    }
    doors->_finishedEvent.AddListener(std::move(finished), g);
    g->SetActive(false);
    return Ref<GameObject>(g);
}

void IntroCalling(GameObject* g, const char* message, float seconds) {
    auto* intro = g->AddComponent<Timeline>();
    TimelineClip clip;
    clip.name = "Intro";
    clip.length = seconds;
    clip.events = {{seconds, message}};
    intro->AddClip(std::move(clip));
    intro->defaultClip = "Intro";
}

}  // namespace ScenePart
