// The content download is not built yet: the stand-in values stay in force.
#include "dungeon/dungeon_game_data.h"
#include "platform/engine/log.h"

void KOTRIL_DungeonGameData::Load() {
    Log::Info("dungeon: content load skipped, the built-in parameters stay");
}
