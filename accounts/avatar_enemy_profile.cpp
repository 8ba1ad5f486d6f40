#include "accounts/avatar_enemy_profile.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/profile_info_request.h"
#include "accounts/profile_look.h"
#include "core/form_message_box.h"
#include "core/game_data.h"
#include "core/player.h"
#include "foundation/texts.h"
#include "hall/favorite_star.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

void SetColliders(const std::vector<Ref<GameObject>>& buttons, bool on) {
    for (const auto& b : buttons)
        if (b)
            if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(on);
}

}  // namespace

void KOTRIL_AvatarEnemyProfile::Awake() {
    if (GameObject* star = GetGameObject()->Find("favourite")) _favourite = Ref<GameObject>(star);
}

void KOTRIL_AvatarEnemyProfile::OnEnable() {
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Add(this, &KOTRIL_AvatarEnemyProfile::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Add(this, &KOTRIL_AvatarEnemyProfile::Enable);
    // Until the reply comes, the labels show the player's own values.
    auto* game = KOTRIL_GameData::Instance();
    if (!game || !game->Player()) return;
    const int exp = game->Player()->Deck().ExpFromCardsPower();
    ShowProfileLabel(_expGiocatore.Get(), exp < 0 ? std::string("-") : std::to_string(exp));
    auto props = game->Player()->Properties();
    if (!props || !props->_avatar) return;
    const auto& a = *props->_avatar;
    ShowProfileLabel(_partiteVinte.Get(), std::to_string(a._challenge_win));
    ShowProfileLabel(_partitePerse.Get(), std::to_string(a._challenge_lose));
    ShowProfileLabel(_partitePareggiate.Get(), std::to_string(a._challenge_draw));
    ShowProfileLabel(_partiteTotali.Get(),
                     std::to_string(a._challenge_win + a._challenge_lose + a._challenge_draw));
}

void KOTRIL_AvatarEnemyProfile::OnDisable() {
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Remove(this, &KOTRIL_AvatarEnemyProfile::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Remove(this, &KOTRIL_AvatarEnemyProfile::Enable);
}

void KOTRIL_AvatarEnemyProfile::SetData(AvatarRef data) {
    _data = std::move(data);
    if (_avatar) _avatar->Hide();
    GetGameObject()->SetActive(true);
    const int id = _data ? _data->_id : -1;
    StartRoutine(__getInfo(id));
    if (_favourite && _data)
        if (auto* star = _favourite->GetComponent<KOTRIL_FavoriteStar>()) star->_idAvatar = _data->_id;
}

void KOTRIL_AvatarEnemyProfile::Enable() {
    SetColliders(_buttons, true);
}
void KOTRIL_AvatarEnemyProfile::Disable() {
    SetColliders(_buttons, false);
}

void KOTRIL_AvatarEnemyProfile::Handle_OnSfida() {
    if (!OnChallenge.Empty()) OnChallenge.Raise(_data);
    Disable();
}

void KOTRIL_AvatarEnemyProfile::Handle_OnExit() {
    if (!OnExit.Empty()) OnExit.Raise();
}

void KOTRIL_AvatarEnemyProfile::Handle_OnErase() {
    if (!OnErase.Empty()) OnErase.Raise();
}

void KOTRIL_AvatarEnemyProfile::ShowMessageBox(const std::string& caption, const std::string& text) {
    Disable();
    GameObject* box = Instantiate(_templatesDialogMessageBox);
    if (!box) return;
    _messageBox = Ref<GameObject>(box);
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        form->setText(text);
        form->setCaption(caption);
        form->OnOK.Add(this, &KOTRIL_AvatarEnemyProfile::HandleMessageBox_OnOK);
    }
    box->SetActive(true);
}

// The opener closes the dialog on exit.
void KOTRIL_AvatarEnemyProfile::HandleMessageBox_OnOK() {
    Handle_OnExit();
}
void KOTRIL_AvatarEnemyProfile::Handle_OnSave() {
    Enable();
}
void KOTRIL_AvatarEnemyProfile::HandleAvatarSetup_OnSaveError(std::string error) {
    ShowMessageBox("", error);
}

Routine KOTRIL_AvatarEnemyProfile::__getInfo(int idPlayer) {
    return ProfileInfo::Request(this, idPlayer, {});
}
