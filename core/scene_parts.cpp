#include "core/scene_parts.h"

#include "core/loading_closing.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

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

KOTRIL_LoadingClosing* DoorOverlay(GameObject* parent, const std::string& name, int order,
                                   const std::string& layer) {
    auto* g = GameObject::Create(name, parent);
    Sprite* veil = AddPicture(g, "Background", {40, 12}, order, false);
    veil->color = {0, 0, 0, 1};
    veil->sortingLayerName = layer;
    auto* doors = g->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Background = veil;
    for (const char* side : {"Left", "Right"}) {
        auto* half = GameObject::Create(side, g);
        Sprite* s = AddPicture(half, std::string("Door") + side, {4.5f, 10}, order + 1);
        s->pivot = {side[0] == 'L' ? 1.0f : 0.0f, 0.5f};
        s->sortingLayerName = layer;
        (side[0] == 'L' ? doors->_Left : doors->_Right) = half;
    }
    g->SetActive(false);
    return doors;
}

}  // namespace ScenePart
