/*
 * Dresses scene objects when they start: one component may mirror its object, the others put a
 * placeholder sprite on the renderer beside them. Without a SpriteRenderer on the same object no
 * sprite is set.
 */
#include "dungeon/dungeon_decor.h"

#include "platform/engine/random.h"
#include "platform/render/sprite_renderer.h"

namespace {

// A sprite resource by its path: its art is painted from the last part of the path.
std::shared_ptr<SpriteFrame> FrameAt(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "rooms/lava/totem" gives "totem"; a path without a slash is used whole.
    return SpriteFrame::Placeholder(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

void KOTRIL_DungeonCustomAvatar::Start() {
    // Only the sign of x changes, so the figure keeps its size.
    if (Random::NormalInt(0, 100) > 50)
        GetTransform().SetLocalScale(
            {-GetTransform().LocalScale().x, GetTransform().LocalScale().y, GetTransform().LocalScale().z});
}

void KOTRIL_DungeonLoadAvatar::Start() {
    if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = FrameAt(_fileName);
}

void KOTRIL_DungeonLoadAvatar::OnDisable() {
    if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = nullptr;
}

void KOTRIL_DungeonLoadBackground::Start() {
    if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = FrameAt(_fileName);
    GetTransform().SetLocalScale({1.15f, 1, 1});
}
