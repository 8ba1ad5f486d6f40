#include "dungeon/dungeon_arena.h"

#include <string>

#include "core/game_data.h"
#include "platform/storage/player_prefs.h"

void KOTRIL_DungeonArena::DefeatMaster() {
    _destroyMaster = false;
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    if (!data) return;
    PlayerPrefs::SetInt(std::to_string(data->IdPlayerLocal()) + "_ArenaDestroyMaster", 1);
    PlayerPrefs::Save();
}
