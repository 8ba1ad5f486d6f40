// The mission board's ambient pieces in the running scene: the map zoomed in until the opening's blur has
// cleared, and fog banks drifting over it.
#include <gtest/gtest.h>

#include "dungeon/dungeon_fog.h"
#include "dungeon/dungeon_map_camera.h"
#include "maze_fixture.h"

namespace {

class BoardAmbient : public MazeFixture {};

TEST_F(BoardAmbient, TheMapZoomsOutAsTheOpeningBlurClearsAndFogBanksDrift) {
    ASSERT_TRUE(driver->Boot("DungeonMenu"));
    driver->Step();
    GameObject* map = driver->Find("DungeonMenu/Map");
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(map->transform.LocalScale().x, 2);
    bool between = false;
    for (int i = 0; i < 600 && map->transform.LocalScale().x > 1; ++i) {
        driver->Step();
        const float s = map->transform.LocalScale().x;
        between = between || (s > 1.05f && s < 1.95f);
    }
    EXPECT_TRUE(between);  // a zoom, not a jump
    EXPECT_FLOAT_EQ(map->transform.LocalScale().x, 1);
    EXPECT_FALSE(driver->Find("MapCamera")->GetComponent<KOTRIL_DungeonMapCamera>()->_enable);
    driver->RunFor(4);
    GameObject* banks = driver->Find("DungeonMenu/Map/FogBanks");
    ASSERT_NE(banks, nullptr);
    EXPECT_GE(banks->ChildCount(), 1u);
    for (GameObject* bank : banks->Children()) {
        const float y = bank->transform.LocalPosition().y;
        EXPECT_GE(y, -4);
        EXPECT_LE(y, 3);
    }
    EXPECT_FLOAT_EQ(map->transform.LocalScale().x, 1);
}

}  // namespace
