/*
 * Mirrors stage figures while keeping their labels readable, and gives hall figures their own idle
 * pace.
 */
#include "accounts/avatar_skins.h"

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/toolkit/timeline.h"

void KOTRIL_AvatarSkins::Flip() {
    GetTransform().SetLocalScale({-1, 1, 1});
    _flipped = true;
}

void KOTRIL_AvatarSkins::Update() {
    if (!_flipped || GetGameObject()->ChildCount() == 0) return;
    // Two mirrorings cancel out: -1 on the figure times -1 on the child gives 1. It is set again
    // on each update.
    GetGameObject()->GetChild(0)->transform.SetLocalScale({-1, 1, 1});
}

void KOTRIL_AvatarHallAnimation::Start() {
    // A random pace between 1 and 1.5 keeps neighbouring figures from moving in step.
    _speedAnimation = Random::Range(1.0f, 1.5f);
    if (auto* animator = GetComponent<Timeline>()) {
        animator->speed = _speedAnimation;
        animator->Play("Idle");
    }
}
