/*
 * Drives the moving and changing parts of a mission node: its label, its used mark, its bounce and
 * the shadow below it. Both bounces share one looping tween helper, and the shadow follows its
 * reference object's height frame by frame.
 */
#include "dungeon/dungeon_map_node_mission.h"

#include <algorithm>
#include <cmath>

#include "foundation/tween_move.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"

namespace {

// An endless up-and-down of the object's local y from where it stands.
void Bob(GameObject* g, float height, float up, float down) {
    auto* tween = g->GetComponent<Util_TweenMoveY>();
    if (!tween) tween = g->AddComponent<Util_TweenMoveY>();
    // The height at the time of the call becomes the low end of the loop: from y = 0 with height
    // 0.1 it runs 0 to 0.1 and back.
    const float y = g->transform.LocalPosition().y;
    tween->_loop = true;
    tween->Play({{y, y + height, up, 0, false}, {y + height, y, down, 0, false}});
}

}  // namespace

void KOTRIL_DungeonMapNodeMission::OnEnable() {
    if (GameObject* label = GetGameObject()->Find("Sprite/Label"))
        _label = Ref<TextMesh>(label->GetComponent<TextMesh>());
}

void KOTRIL_DungeonMapNodeMission::Text(const std::string& text) {
    // The label is looked up on demand, so text can be set before the first activation; without a
    // label it is dropped.
    if (!_label) OnEnable();
    if (_label) _label->text = text;
}

void KOTRIL_DungeonMapNodeMission::Used(bool used) {
    for (GameObject* child : GetGameObject()->Children()) {
        if (child->Name() != "Sprite") continue;
        for (GameObject* mark : child->Children()) {
            if (mark->Name() != "Used") continue;
            mark->SetActive(used);
            return;
        }
    }
}

void KOTRIL_DungeonMapNodeMission::OnPressed() {
    OnPressedButton.Raise(this);
}

void KOTRIL_DungeonMapNodeMission::VerticalBounce() {
    GameObject* sprite = GetGameObject()->Find("Sprite");
    if (!sprite) return;
    Bob(sprite, 0.1f, 1.6f, 3.2f);
    if (GameObject* used = sprite->Find("Used")) _used = Ref<GameObject>(used);
}

void KOTRIL_DungeonMapNodeMissionShadow::OnEnable() {
    _sprite = Ref<Sprite>(GetComponent<Sprite>());
}

void KOTRIL_DungeonMapNodeMissionShadow::Update() {
    if (!_reference) return;
    const float h = std::fabs(_reference->transform.LocalPosition().y);
    // The cap at 1 keeps the scale from going negative: height 0.05 gives 0.5, while 0.2 gives 0.
    const float s = 1 - std::min(h / kHeight, 1.0f);
    GetTransform().SetLocalScale({s, s, 1});
}

void KOTRIL_DungeonMapNodeIconUsed::Start() {
    Bob(GetGameObject(), 0.05f, 3.0f, 3.0f);
}
