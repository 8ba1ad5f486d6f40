/*
 * Shows a dungeon opponent from values the caller already holds. One SetData serves map avatars,
 * which appear as a totem or a dungeon picture with the paper doll off; the other serves player
 * records, which appear as the doll with the totems off. Both end in the same result labels and
 * star display, and neither starts a request.
 */
#include "accounts/avatar_enemy_profile_dungeon.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/profile_look.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Looks one level down only and returns the first child of that name, or an empty Ref, which
// callers must test.
Ref<GameObject> DirectChild(GameObject* parent, const std::string& name) {
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i)->Name() == name) return Ref<GameObject>(parent->GetChild(i));
    return {};
}

}  // namespace

void KOTRIL_AvatarEnemyProfileDungeon::Start() {
    if (GetGameObject()->ChildCount() > 0) _totems = Ref<GameObject>(GetGameObject()->GetChild(0));
}

void KOTRIL_AvatarEnemyProfileDungeon::Name(const std::string& text) {
    ShowProfileLabel(_name.Get(), text);
}

void KOTRIL_AvatarEnemyProfileDungeon::ShowFigures(int forza, int vinte, int pareggiate, int perse) {
    ShowProfileLabel(_expGiocatore.Get(), std::to_string(forza));
    ShowProfileLabel(_partiteVinte.Get(), std::to_string(vinte));
    ShowProfileLabel(_partitePerse.Get(), std::to_string(perse));
    ShowProfileLabel(_partitePareggiate.Get(), std::to_string(pareggiate));
    // The total is derived here: 4 won, 2 drawn and 1 lost give 7.
    ShowProfileLabel(_partiteTotali.Get(), std::to_string(vinte + perse + pareggiate));
}

void KOTRIL_AvatarEnemyProfileDungeon::SetData(DungeonRef data, int forza, int vinte, int pareggiate,
                                               int perse) {
    if (_avatar) _avatar->GetGameObject()->SetActive(false);
    _totems = DirectChild(GetGameObject(), "totems");
    _dungeons = DirectChild(GetGameObject(), "dungeons");
    _dataDungeon = std::move(data);
    if (!_dataDungeon) return;
    // This only switches the container on; which totem stands in it is settled by _totemType at
    // the end.
    if (_dataDungeon->_isTotem && _totems) _totems->SetActive(true);
    if (_dataDungeon->_dungeonGfxID >= 0 && _dungeons) {
        _dungeons->SetActive(true);
        // The cast is sound only because negative ids were turned away above; an id past the last
        // child shows the container without a picture.
        const auto index = static_cast<std::size_t>(_dataDungeon->_dungeonGfxID);
        if (index < _dungeons->ChildCount()) _dungeons->GetChild(index)->SetActive(true);
    }
    ShowFigures(forza, vinte, pareggiate, perse);
    ShowStar();
    if (!_totems) return;
    // Clears the choice left by an earlier opponent. Child 0 is not part of the numbered set and
    // is left alone.
    for (std::size_t i = 1; i <= 6 && i < _totems->ChildCount(); ++i) _totems->GetChild(i)->SetActive(false);
    // Types are the child indexes themselves: type 3 shows child 3, while 0 or 7 leaves children 1
    // to 6 hidden.
    const int type = _dataDungeon->_totemType;
    if (type >= 1 && type <= 6 && static_cast<std::size_t>(type) < _totems->ChildCount())
        _totems->GetChild(static_cast<std::size_t>(type))->SetActive(true);
}

void KOTRIL_AvatarEnemyProfileDungeon::SetData(AvatarRef data, int forza, int vinte, int pareggiate,
                                               int perse) {
    _data = std::move(data);
    if (GetGameObject()->ChildCount() > 0) {
        // Taken by position here, not by name as in the other overload, so the totems must stay
        // the first child.
        _totems = Ref<GameObject>(GetGameObject()->GetChild(0));
        _totems->SetActive(false);
    }
    if (_avatar && _data) {
        _avatar->GetGameObject()->SetActive(true);
        _avatar->UpdateAll(_data->_grender, _data->_index_hair, _data->_index_head, _data->_index_body,
                           _data->_index_legs, _data->_index_gadget, _data->_index_color);
    }
    ShowFigures(forza, vinte, pareggiate, perse);
    ShowStar();
}

// Always asks the server, and shows a computer player's name as the record holds it.
Routine KOTRIL_AvatarEnemyProfileDungeon::__getInfo(int idPlayer) {
    return GetInfo(idPlayer, {.hallListOffline = false, .botNameFromTexts = false, .logAtSend = true});
}
