// The picture a maze room draws for its mission's environment: the ruins from the first five pictures,
// the lava from the next four, anything else the first.
#include <gtest/gtest.h>

#include <map>

#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "platform/engine/random.h"

namespace {

using Environment = KOTRIL_DungeonMenu::TypeEnviromentMission;

TEST(DungeonRoomPicture, EachEnvironmentDrawsFromItsOwnPictures) {
    const struct {
        const char* name;
        int environment;
        int first, last;
    } cases[] = {
        {"ruins", static_cast<int>(Environment::kRovine), 0, 4},
        {"lava", static_cast<int>(Environment::kLava), 5, 8},
        {"next value", 2, 0, 0},
        {"negative", -1, 0, 0},
    };
    Random::Seed(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, int> drawn;
        for (int i = 0; i < 20000; ++i)
            ++drawn[KOTRIL_DungeonGameData::Dungeon::GetRandomBackgroundIndex(c.environment)];
        ASSERT_EQ(drawn.begin()->first, c.first);
        ASSERT_EQ(drawn.rbegin()->first, c.last);
        EXPECT_EQ(static_cast<int>(drawn.size()), c.last - c.first + 1) << "every picture between is drawn";
        // A normal draw: the middle picture comes up clearly more often than either end (a tenth more
        // at least; a uniform draw gives all of them alike).
        if (c.last - c.first >= 2) {
            const int middle = drawn[(c.first + c.last) / 2];
            EXPECT_GT(middle * 10, drawn[c.first] * 11);
            EXPECT_GT(middle * 10, drawn[c.last] * 11);
        }
    }
}

}  // namespace
