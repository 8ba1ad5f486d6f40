#include "core/scene_parts.h"

#include "cards/card_wrapper_entity.h"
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

Template Wrapped(Template card, float scale) {
    return Template(card.Name() + (scale > 0 ? "Small" : ""), [card, scale](GameObject* parent) {
        GameObject* g = Instantiate(card, parent);
        if (!g) return g;
        if (scale > 0) g->transform.localScale = {scale, scale, 1};
        g->AddComponent<KOTRIL_CardWrapperEntity>();
        return g;
    });
}

}  // namespace ScenePart
