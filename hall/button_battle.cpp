/*
 * Reads OFFLINE once, at Start, and deactivates its object if set.
 */
#include "hall/button_battle.h"

#include "core/model/game_data.h"
#include "platform/engine/game_object.h"

void KOTRIL_ButtonBattle::Start() {
    if (KOTRIL_GameData::OFFLINE) GetGameObject()->SetActive(false);
}
