#pragma once
// Installs the kept dungeon content object with tables of the test's own (no load at start).
#include "dungeon/dungeon_game_data.h"
#include "platform/engine/game_object.h"

inline KOTRIL_DungeonGameData* InstallDungeonData() {
    auto* data = GameObject::Create("DungeonGameData")->AddComponent<KOTRIL_DungeonGameData>();
    data->_loadOnStart = false;
    return data;
}

// A pack whose every family range covers all its lines.
inline KOTRIL_DungeonGameData::CardPack& AddDungeonPack(KOTRIL_DungeonGameData& data, const std::string& tag,
                                                        const std::vector<std::string>& lines) {
    auto& pack = data._cardsPack[tag];
    pack._name = tag;
    pack._data = lines;
    for (int t = 0; t < 8; ++t)
        pack._rangeCardByType[static_cast<KOTRIL_DungeonGameData::CardPack::Type>(t)] = {
            0.0f, static_cast<float>(lines.size())};
    return pack;
}

// The kept object with the tables of the built-in "dungeon.xml" (formulas not loaded).
inline KOTRIL_DungeonGameData* InstallBuiltinDungeonData() {
    KOTRIL_DungeonGameData* data = InstallDungeonData();
    data->ReadText(data->_dungeonXML);
    return data;
}
