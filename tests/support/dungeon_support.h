#pragma once
// Installs the kept dungeon content object with tables of the test's own (no load at start); the world of
// the board's screens; a return from a finished maze.
#include <memory>
#include <vector>

#include "app/scene_table.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"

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

// A begun mission as the board file keeps it, named "Stored <id>", at that locator.
inline KOTRIL_DungeonMenu::Mission BegunMission(int id, int index, DungeonMissionType type,
                                                DungeonMissionMode mode) {
    KOTRIL_DungeonMenu::Mission m;
    m._id = id;
    m._index = index;
    m._type = type;
    m._mode = mode;
    m._name = "Stored " + std::to_string(id);
    m._file = KOTRIL_DungeonMenu::Mission::FileNameOf(m._name);
    m._used = true;
    return m;
}

// Back from the maze of `done`, a begun find mission of `board`, with nothing left to find: the board
// file, the mission's maze record and the mission being played as the maze leaves them.
inline void ReturnFromFinishedMaze(KOTRIL_DungeonGameData& data, const KOTRIL_DungeonMenu::Mission& done,
                                   std::vector<KOTRIL_DungeonMenu::Mission> board) {
    KOTRIL_DungeonMenu::Save(board);
    auto maze = Util_File::OpenWrite(done.MazeFileName(), 64);
    maze->Write(1);
    maze->Close(true, false);
    auto current = std::make_unique<KOTRIL_DungeonMenu::Mission>(done);
    current->_findObjectsCount = 0;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(current));
    data.CurrentDungeonID(done._id);
}

// The world the board's screens start in: the game's scenes and an empty "Start" to boot, the kept global
// state with player `id` (named "Tester"), the kept built-in dungeon content.
struct BoardWorld {
    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_GameData* game = nullptr;
    KOTRIL_DungeonGameData* data = nullptr;
};

inline BoardWorld MakeBoardWorld(int id) {
    BoardWorld w;
    w.driver = std::make_unique<HeadlessDriver>([] {
        RegisterScenes();
        SceneManager::Register("Start", [] { GameObject::Create("Start"); });
    });
    w.game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    DontDestroyOnLoad(w.game->GetGameObject());
    auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    player->_avatar->_id = id;
    player->_avatar->_name = "Tester";
    w.game->Player()->Properties(player);
    w.data = InstallBuiltinDungeonData();
    DontDestroyOnLoad(w.data->GetGameObject());
    return w;
}
