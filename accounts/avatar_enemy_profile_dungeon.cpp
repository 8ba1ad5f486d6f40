#include "accounts/avatar_enemy_profile_dungeon.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/profile_info_request.h"
#include "accounts/profile_look.h"
#include "core/form_message_box.h"
#include "hall/favorite_star.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"

namespace {

Ref<GameObject> DirectChild(GameObject* parent, const std::string& name) {
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i)->Name() == name) return Ref<GameObject>(parent->GetChild(i));
    return {};
}

}  // namespace

void KOTRIL_AvatarEnemyProfileDungeon::Awake() {
    if (GameObject* star = GetGameObject()->Find("favourite")) _favourite = Ref<GameObject>(star);
}

void KOTRIL_AvatarEnemyProfileDungeon::Start() {
    if (GetGameObject()->ChildCount() > 0) _totems = Ref<GameObject>(GetGameObject()->GetChild(0));
}

void KOTRIL_AvatarEnemyProfileDungeon::OnEnable() {
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Add(this, &KOTRIL_AvatarEnemyProfileDungeon::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Add(this, &KOTRIL_AvatarEnemyProfileDungeon::Enable);
}

void KOTRIL_AvatarEnemyProfileDungeon::OnDisable() {
    KOTRIL_FavoriteStar::OnFavoriteBeforeDelete.Remove(this, &KOTRIL_AvatarEnemyProfileDungeon::Disable);
    KOTRIL_FavoriteStar::OnFavoriteAfterDelete.Remove(this, &KOTRIL_AvatarEnemyProfileDungeon::Enable);
}

void KOTRIL_AvatarEnemyProfileDungeon::Name(const std::string& text) {
    ShowProfileLabel(_name.Get(), text);
}

void KOTRIL_AvatarEnemyProfileDungeon::ShowFigures(int forza, int vinte, int pareggiate, int perse) {
    ShowProfileLabel(_expGiocatore.Get(), std::to_string(forza));
    ShowProfileLabel(_partiteVinte.Get(), std::to_string(vinte));
    ShowProfileLabel(_partitePerse.Get(), std::to_string(perse));
    ShowProfileLabel(_partitePareggiate.Get(), std::to_string(pareggiate));
    ShowProfileLabel(_partiteTotali.Get(), std::to_string(vinte + perse + pareggiate));
}

void KOTRIL_AvatarEnemyProfileDungeon::SetStar() {
    if (_favourite && _data)
        if (auto* star = _favourite->GetComponent<KOTRIL_FavoriteStar>()) star->_idAvatar = _data->_id;
}

void KOTRIL_AvatarEnemyProfileDungeon::SetData(DungeonRef data, int forza, int vinte, int pareggiate,
                                               int perse) {
    if (_avatar) _avatar->GetGameObject()->SetActive(false);
    _totems = DirectChild(GetGameObject(), "totems");
    _dungeons = DirectChild(GetGameObject(), "dungeons");
    _dataDungeon = std::move(data);
    if (!_dataDungeon) return;
    if (_dataDungeon->_isTotem && _totems) _totems->SetActive(true);
    if (_dataDungeon->_dungeonGfxID >= 0 && _dungeons) {
        _dungeons->SetActive(true);
        const auto index = static_cast<std::size_t>(_dataDungeon->_dungeonGfxID);
        if (index < _dungeons->ChildCount()) _dungeons->GetChild(index)->SetActive(true);
    }
    ShowFigures(forza, vinte, pareggiate, perse);
    SetStar();
    if (!_totems) return;
    for (std::size_t i = 1; i <= 6 && i < _totems->ChildCount(); ++i) _totems->GetChild(i)->SetActive(false);
    const int type = _dataDungeon->_totemType;
    if (type >= 1 && type <= 6 && static_cast<std::size_t>(type) < _totems->ChildCount())
        _totems->GetChild(static_cast<std::size_t>(type))->SetActive(true);
}

void KOTRIL_AvatarEnemyProfileDungeon::SetData(AvatarRef data, int forza, int vinte, int pareggiate,
                                               int perse) {
    _data = std::move(data);
    if (GetGameObject()->ChildCount() > 0) {
        _totems = Ref<GameObject>(GetGameObject()->GetChild(0));
        _totems->SetActive(false);
    }
    if (_avatar && _data) {
        _avatar->GetGameObject()->SetActive(true);
        _avatar->UpdateAll(_data->_grender, _data->_index_hair, _data->_index_head, _data->_index_body,
                           _data->_index_legs, _data->_index_gadget, _data->_index_color);
    }
    ShowFigures(forza, vinte, pareggiate, perse);
    SetStar();
}

void KOTRIL_AvatarEnemyProfileDungeon::Enable() {
    for (const auto& b : _buttons)
        if (b)
            if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(true);
}

void KOTRIL_AvatarEnemyProfileDungeon::Disable() {
    for (const auto& b : _buttons)
        if (b)
            if (auto* box = b->GetComponent<BoxCollider>()) box->SetEnabled(false);
}

// A dialog filled from a dungeon opponent hands on no record; the arena takes none.
void KOTRIL_AvatarEnemyProfileDungeon::Handle_OnSfida() {
    if (!OnChallenge.Empty()) OnChallenge.Raise(_data);
    Disable();
}

void KOTRIL_AvatarEnemyProfileDungeon::Handle_OnExit() {
    if (!OnExit.Empty()) OnExit.Raise();
}

void KOTRIL_AvatarEnemyProfileDungeon::ShowMessageBox(const std::string& caption, const std::string& text) {
    Disable();
    GameObject* box = Instantiate(_templatesDialogMessageBox);
    if (!box) return;
    _messageBox = Ref<GameObject>(box);
    if (auto* form = box->GetComponent<KOTRIL_FormMessageBox>()) {
        form->setText(text);
        form->setCaption(caption);
        form->OnOK.Add(this, &KOTRIL_AvatarEnemyProfileDungeon::HandleMessageBox_OnOK);
    }
    box->SetActive(true);
}

void KOTRIL_AvatarEnemyProfileDungeon::HandleMessageBox_OnOK() {
    Handle_OnExit();
}
void KOTRIL_AvatarEnemyProfileDungeon::Handle_OnSave() {
    Enable();
}
void KOTRIL_AvatarEnemyProfileDungeon::HandleAvatarSetup_OnSaveError(std::string error) {
    ShowMessageBox("", error);
}

// Always asks the server, and shows a computer player's name as the record holds it.
Routine KOTRIL_AvatarEnemyProfileDungeon::__getInfo(int idPlayer) {
    return ProfileInfo::Request(this, idPlayer, {.hallListOffline = false, .botNameFromTexts = false, .logAtSend = true});
}
