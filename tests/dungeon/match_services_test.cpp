// What the match reads and writes of the dungeon: the current room, beaten opponents, the arena.
#include <gtest/gtest.h>

#include <memory>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"

namespace {

// Both tests start on in-memory preferences and check each defeat twice: on the live object, then
// in what was stored. The room test goes from refused defeats to an accepted one, and that order
// matters because the accepted one writes the maze file.
TEST(DungeonRoom, BeatenOpponentIsTheVeryRecordAndTheMazeIsSaved) {
    PlayerPrefs::UseMemoryStore();
    auto map = std::make_shared<KOTRIL_DungeonMap>(5, 4);
    map->_nameDungeon = "room.bin";
    KOTRIL_DungeonMap::SetInstance(map);

    // On a 5 by 4 grid, bottom-middle is column 5 / 2 = 2 and row 4 - 1 = 3, hence this cell.
    KOTRIL_DungeonMapNode* room = map->PutRoom(2, 3);
    ASSERT_EQ(map->GetCurrentRoom(), room) << "a fresh maze starts bottom-middle";
    room->_avatars = {
        std::make_shared<KOTRIL_DungeonMapNode::Avatar>(),
        std::make_shared<KOTRIL_DungeonMapNode::Avatar>(KOTRIL_DungeonMapNode::TotemType::kFlying)};
    // These keep the rooms' own pointers, since opponents are matched by identity and not by equal
    // contents.
    const auto first = room->_avatars[0]->_data;
    const auto second = room->_avatars[1]->_data;
    EXPECT_EQ(room->_avatars[0]->_dungeonGfxID, -1);
    EXPECT_TRUE(room->_avatars[1]->_isTotem);
    EXPECT_EQ(room->GetAvatarByData(second), room->_avatars[1]);

    // An equal copy is not the room's opponent.
    room->SetAvatarDefeat(std::make_shared<KOTRIL_ServerProtocol::AVATAR>(*second));
    room->SetAvatarDefeat(nullptr);
    EXPECT_FALSE(room->_avatars[0]->_defeat || room->_avatars[1]->_defeat);
    EXPECT_EQ(room->GetAvatarByData(nullptr), nullptr);
    // Has to come before the accepted defeat below, which creates this file.
    EXPECT_FALSE(Util_File::Exists(map->FileName(), true)) << "nothing beaten, nothing saved";

    // No Save call follows: the defeat itself must store the maze.
    map->GetCurrentRoom()->SetAvatarDefeat(second);
    EXPECT_FALSE(room->_avatars[0]->_defeat);
    EXPECT_TRUE(room->_avatars[1]->_defeat);
    EXPECT_EQ(room->_avatars[1]->_totemType, 4);
    // A separate map with the same name and size reads the file back, so these checks cannot pass
    // on the nodes still in memory.
    KOTRIL_DungeonMap stored(5, 4);
    stored._nameDungeon = "room.bin";
    ASSERT_TRUE(stored.Load()) << "the beaten opponent is saved";
    ASSERT_NE(stored.GetRoom(2, 3), nullptr);
    EXPECT_TRUE(stored.GetRoom(2, 3)->_avatars.at(1)->_defeat);
    EXPECT_FALSE(stored.GetRoom(2, 3)->_avatars.at(0)->_defeat);

    // The instance is static and would otherwise outlive this test.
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
    // Set again because the first call cleared it.
    KOTRIL_DungeonArena::_destroyMaster = true;
    KOTRIL_DungeonArena::DefeatMaster();
    EXPECT_FALSE(KOTRIL_DungeonArena::_destroyMaster);
    // The player's ID, 7, prefixes the key. A missing key would read as the default 0, so 1 proves
    // the write.
    EXPECT_EQ(PlayerPrefs::GetInt("7_ArenaDestroyMaster", 0), 1);
}

}  // namespace
