#include "core/scene_parts.h"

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
