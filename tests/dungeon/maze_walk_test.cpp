// The maze scene from room to room, offline: a new maze, doors, a challenge and the match's return.
#include <gtest/gtest.h>

#include "maze_fixture.h"

namespace {

class MazeWalk : public MazeFixture {};

TEST_F(MazeWalk, NewMazeStartsBottomMiddleWithItsTitleOnce) {
    PlayerPrefs::SetString(std::string(Main::kCameraFile), "stale");
    StartMission(DungeonMissionMode::kKillThemAll);
    ASSERT_TRUE(OpenRoom());
    ASSERT_NE(Map(), nullptr);
    EXPECT_EQ(Map()->_data._currentRoomX, 5);
    EXPECT_EQ(Map()->_data._currentRoomY, 9);
    EXPECT_FALSE(Util_File::Exists(Main::kCameraFile, true));
    ASSERT_NE(View(), nullptr);
    EXPECT_FALSE(Maze()->Avatars().empty());
}

}  // namespace
