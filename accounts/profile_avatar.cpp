/*
 * Shows the local player's face, strength and id on screen elements outside the full figure. The
 * portrait and the step bar both draw through ShowLocalFace, which reads the look record held by
 * the player's properties, so neither keeps a copy of it. The portrait also redraws on the
 * server's avatar events, while the strength label polls the player's deck on each Update.
 */
#include "accounts/profile_avatar.h"

#include "accounts/avatar_character_setup.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/tween_scale.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"

namespace {

// The pointer is borrowed from the player's properties, so use it at once and do not store it. It
// is null until game, player and properties exist.
const KOTRIL_ServerProtocol::AVATAR* LocalAvatar() {
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player() || !game->Player()->Properties()) return nullptr;
    return game->Player()->Properties()->_avatar.get();
}

void ShowLocalFace(const Ref<Sprite>& sprite) {
    const auto* record = LocalAvatar();
    if (!sprite || !record) return;
    sprite->SetSprite(KOTRIL_AvatarCharacterSetup::FaceSpriteName(record->_index_head));
    sprite->rendererEnabled = true;
}

}  // namespace

void KOTRIL_ProfileAvatar::OnEnable() {
    avatar = Ref<Sprite>(GetComponent<Sprite>());
    KOTRIL_ServerCallback::OnAvatarUpdated.Add(this, &KOTRIL_ProfileAvatar::SetAvatar);
    KOTRIL_ServerCallback::OnAvatarSaved.Add(this, &KOTRIL_ProfileAvatar::SetAvatar);
    // Drawing once here makes up for events missed while disabled.
    SetAvatar();
}

void KOTRIL_ProfileAvatar::OnDisable() {
    KOTRIL_ServerCallback::OnAvatarUpdated.Remove(this, &KOTRIL_ProfileAvatar::SetAvatar);
    KOTRIL_ServerCallback::OnAvatarSaved.Remove(this, &KOTRIL_ProfileAvatar::SetAvatar);
}

void KOTRIL_ProfileAvatar::SetAvatar() {
    ShowLocalFace(avatar);
}

void KOTRIL_StepBarMenu::Start() {
    steps.clear();
    for (GameObject* child : GetGameObject()->Children()) steps.emplace_back(child);
    // The face sits on the first step, in a child named Avatar; a bar without one shows no
    // portrait.
    if (!steps.empty() && steps[0])
        if (GameObject* face = steps[0]->Find("Avatar")) avatar = Ref<Sprite>(face->GetComponent<Sprite>());
}

void KOTRIL_StepBarMenu::OnEnable() {
    ShowLocalFace(avatar);
}

void KOTRIL_ExpProfile::Update() {
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player()) return;
    const int e = game->Player()->Deck().ExpFromCardsPower();
    auto* label = GetComponent<TextMesh>();
    if (e < 0) {
        if (label) label->SetText("-");
        return;
    }
    if (e == _currentExp) return;
    _currentExp = e;
    auto* pulse = GetGameObject()->AddComponent<Util_TweenScale>();
    pulse->Play({{{1, 1, 1}, {1.1f, 1.1f, 1}, 0, 0}, {{1.1f, 1.1f, 1}, {1, 1, 1}, 0, 0}});
    if (label) label->SetText(std::to_string(e));
}

void KOTRIL_AvatarID::Start() {
    if (!_text) _text = Ref<TextMesh>(GetComponent<TextMesh>());
    auto* game = KOTRIL_GameData::Instance();
    // Without game data the label reads 32, without a player -1.
    const std::string shown = game ? std::to_string(game->Player() ? game->Player()->GetID() : -1) : "32";
    if (_text) _text->SetText(shown);
}
