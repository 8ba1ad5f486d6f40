/*
 * Fills another player's profile in two steps. While the request is pending, OnEnable shows the
 * logged-on player's own figures; SetData takes the record, hides the old look and starts the
 * routine that fetches the real ones. Erase is only passed on to whoever listens.
 */
#include "accounts/avatar_enemy_profile.h"

#include "accounts/avatar_character_setup.h"
#include "accounts/profile_look.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "platform/engine/game_object.h"

void KOTRIL_AvatarEnemyProfile::OnEnable() {
    KOTRIL_OpponentProfile::OnEnable();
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
    // The total is not stored but summed: 5 won, 3 lost and 2 drawn show 10.
    ShowProfileLabel(_partiteTotali.Get(),
                     std::to_string(a._challenge_win + a._challenge_lose + a._challenge_draw));
}

void KOTRIL_AvatarEnemyProfile::SetData(AvatarRef data) {
    _data = std::move(data);
    if (_avatar) _avatar->Hide();
    GetGameObject()->SetActive(true);
    // The id must come from _data, as data has already been moved from; -1 goes out when there is
    // no record.
    StartRoutine(__getInfo(_data ? _data->_id : -1));
    ShowStar();
}

void KOTRIL_AvatarEnemyProfile::Handle_OnErase() {
    if (!OnErase.Empty()) OnErase.Raise();
}

Routine KOTRIL_AvatarEnemyProfile::__getInfo(int idPlayer) {
    return GetInfo(idPlayer, {});
}
