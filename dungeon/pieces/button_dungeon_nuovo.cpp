/*
 * Sets the badge's visibility once at start, a missing key reading as 0.
 */
#include "dungeon/pieces/button_dungeon_nuovo.h"

#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"

void KOTRIL_ButtonDungeonNuovo::Start() {
    if (_nuovoAlert) _nuovoAlert->SetActive(PlayerPrefs::GetInt(kKey, 0) == 0);
}
