// What the match reads and writes of the dungeon: parameters, the current room, beaten opponents, the arena.
#include <gtest/gtest.h>

#include <memory>

#include "core/game_data.h"
#include "core/player.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_game_data.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_menu.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"

namespace {

using Data = KOTRIL_DungeonGameData;

TEST(DungeonParameters, NamedIntegersWithStandInsAndSafeMisses) {
    Data data;
    Data::Parameters& p = data.GetParameters();
    const std::pair<const char*, int> standIns[] = {
        {"cerberoExp", 10},
        {"minCerberoPower", 6},
        {"maxCerberoPower", 12},
        {"minCerberoMaxAttackToAdd", 5},
        {"maxCerberoMaxDefenceToAdd", 5},
        {"minRandomCerberoCardFromExpPlayer", -2},
        {"maxRandomCerberoCardFromExpPlayer", 3},
        {"minRandomMasterCardFromExpPlayer", -1},
        {"maxRandomMasterCardFromExpPlayer", 2},
    };
    LogCapture log;
    for (const auto& [name, value] : standIns) EXPECT_EQ(p.GetInt(name), value) << name;
    EXPECT_EQ(log.Count(LogLevel::kWarning), 0u);

    p.Values["cerberoExp"] = Data::Value::FromText(" 25 ");
    p.Values["maxCerberoPower"] = Data::Value::FromText("12.5");
    p.Values["minCerberoPower"] = Data::Value::FromText("many");
    p.Values.erase("maxRandomMasterCardFromExpPlayer");
    const std::size_t size = p.Values.size();
    EXPECT_EQ(p.GetInt("cerberoExp"), 25);
    EXPECT_FLOAT_EQ(p.Values["maxCerberoPower"]._float, 12.5f);
    struct Miss {
        const char* name;
        const char* logged;
    };
    for (const Miss& m :
         {Miss{"maxCerberoPower", "not an integer: maxCerberoPower"},
          Miss{"minCerberoPower", "not an integer: minCerberoPower"},
          Miss{"maxRandomMasterCardFromExpPlayer", "missing: maxRandomMasterCardFromExpPlayer"}}) {
        log.Clear();
        EXPECT_EQ(p.GetInt(m.name), 0) << m.name;
        EXPECT_TRUE(log.Contains(m.logged)) << m.name;
        EXPECT_EQ(log.Count(LogLevel::kWarning), 1u);
    }
    EXPECT_EQ(p.Values.size(), size) << "a miss never adds to the map";
}

TEST(DungeonRoom, BeatenOpponentIsTheVeryRecordAndTheMazeIsSaved) {
    auto map = std::make_shared<KOTRIL_DungeonMap>(5, 4);
    KOTRIL_DungeonMap::SetInstance(map);
    int saves = 0;
    KOTRIL_DungeonMap::saver = [&saves, raw = map.get()](KOTRIL_DungeonMap& m) { saves += &m == raw; };

    KOTRIL_DungeonMapNode* room = map->GetCurrentRoom();
    ASSERT_EQ(room, map->Room(2, 3)) << "a fresh maze starts bottom-middle";
    auto first = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    auto second = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    room->_avatars.resize(2);
    room->_avatars[0]._data = first;
    room->_avatars[1]._data = second;
    room->_avatars[1]._isTotem = true;
    room->_avatars[1]._totemType = static_cast<int>(KOTRIL_DungeonMapNode::TotemType::kFlying);
    EXPECT_EQ(room->_avatars[0]._dungeonGfxID, -1);

    // An equal copy is not the room's opponent.
    room->SetAvatarDefeat(std::make_shared<KOTRIL_ServerProtocol::AVATAR>(*second));
    room->SetAvatarDefeat(nullptr);
    EXPECT_FALSE(room->_avatars[0]._defeat || room->_avatars[1]._defeat);
    EXPECT_EQ(saves, 0);

    map->GetCurrentRoom()->SetAvatarDefeat(second);
    EXPECT_FALSE(room->_avatars[0]._defeat);
    EXPECT_TRUE(room->_avatars[1]._defeat);
    EXPECT_EQ(room->_avatars[1]._totemType, 4);
    EXPECT_EQ(saves, 1);

    KOTRIL_DungeonMap::saver = nullptr;
    KOTRIL_DungeonMap::SetInstance(nullptr);
}

TEST(DungeonArena, DefeatMasterStoresThePlayersFlag) {
    PlayerPrefs::UseMemoryStore();
    KOTRIL_DungeonArena::_destroyMaster = true;
    KOTRIL_DungeonArena::DefeatMaster();  // no game data: only the flag
    EXPECT_FALSE(KOTRIL_DungeonArena::_destroyMaster);

    HeadlessDriver driver;
    auto* data = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    data->Player()->Properties(record);
    data->Player()->SetID(7);
    KOTRIL_DungeonArena::_destroyMaster = true;
    KOTRIL_DungeonArena::DefeatMaster();
    EXPECT_FALSE(KOTRIL_DungeonArena::_destroyMaster);
    EXPECT_EQ(PlayerPrefs::GetInt("7_ArenaDestroyMaster", 0), 1);
}

}  // namespace
