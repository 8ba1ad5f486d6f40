#pragma once
// Fetches the dungeon's content into the kept KOTRIL_DungeonGameData: offline its built-in "dungeon.xml",
// online the server's copy (the built-in one when the transfer fails or the copy holds no kind), then
// each kind's formula file. A load always ends with KOTRIL_DungeonGameData::Done set; its routines run on
// the content's own component.
#include <memory>
#include <string>

#include "dungeon/model/dungeon_game_data.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

class KOTRIL_DungeonGameDataLoader {
public:
    // Makes every KOTRIL_DungeonGameData::Load go through Load.
    static void Install();
    // Starts a load; a load still running gives way to it.
    static void Load(KOTRIL_DungeonGameData& data);

private:
    static Routine __load(Ref<KOTRIL_DungeonGameData> data, int serial);
    static Routine __loadFormula(Ref<KOTRIL_DungeonGameData> data,
                                 std::shared_ptr<KOTRIL_DungeonGameData::Dungeon> kind, std::string file);
};
