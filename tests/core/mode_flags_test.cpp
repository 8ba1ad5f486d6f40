/*
 * Checks two kinds of program-wide state: the values the mode flags start with, and which edition
 * is in force. The flags are copied into a constant before main runs and compared later, so writes
 * by other tests cannot disturb the result. The edition is asked through a static query that
 * depends on the edition object created last, and the test creates and destroys such objects
 * around it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/model/game_data.h"
#include "core/model/italian.h"
#include "platform/headless/headless_driver.h"

namespace {

// The mode flags as the program starts, read while this program's statics are made: before any test can
// have written them, whatever order the tests run in.
struct Flags {
    std::string userDeck;
    bool logon, offline, fromOS, dungeon, arena, challengeWon, masterDefeat, arenaMasterDefeat, arenaReset;
    std::uint32_t enemy;
};
using G = KOTRIL_GameData;
// The values are matched to the members by position. Nine of them are plain bools, so a change of
// order in one list and not the other would compile and mix up the flags.
const Flags kAtStart{G::userDeck,
                     G::Logon,
                     G::OFFLINE,
                     G::FromOS,
                     G::DUNGEONMODE,
                     G::ARENAMODE,
                     G::DUNGEONCHALLENGEWON,
                     G::DUNGEONMASTERDEFEAT,
                     G::DUNGEONARENAMASTERDEFEAT,
                     G::DUNGEONARENARESET,
                     G::DungeonCurrentEnemyID};

TEST(ModeFlags, StartOnlineNotLoggedOnAsAFreshStartOutsideTheDungeon) {
    EXPECT_EQ(kAtStart.userDeck, "");
    EXPECT_EQ(kAtStart.enemy, 0u);
    const struct {
        const char* name;
        bool atStart, expected;
    } flags[] = {
        {"Logon", kAtStart.logon, false},
        {"OFFLINE", kAtStart.offline, false},
        {"FromOS", kAtStart.fromOS, true},
        {"DUNGEONMODE", kAtStart.dungeon, false},
        {"ARENAMODE", kAtStart.arena, false},
        {"DUNGEONCHALLENGEWON", kAtStart.challengeWon, false},
        {"DUNGEONMASTERDEFEAT", kAtStart.masterDefeat, false},
        {"DUNGEONARENAMASTERDEFEAT", kAtStart.arenaMasterDefeat, false},
        {"DUNGEONARENARESET", kAtStart.arenaReset, false},
    };
    // The name is printed on failure, since the two bools alone would not tell which flag differs.
    for (const auto& f : flags) EXPECT_EQ(f.atStart, f.expected) << f.name;
}

TEST(Edition, FollowsTheNewestEditionObjectAndIsOffWithoutOne) {
    HeadlessDriver driver;
    EXPECT_FALSE(KOTRIL_ITALIAN::IsItalian());
    GameObject* first = GameObject::Create("Edition");
    // The object stays inactive until the flag is set, so the component first becomes active with
    // its final value.
    first->SetActive(false);
    first->AddComponent<KOTRIL_ITALIAN>()->_isItalian = true;
    first->SetActive(true);
    EXPECT_TRUE(KOTRIL_ITALIAN::IsItalian());
    GameObject* second = GameObject::Create("Edition2");
    second->AddComponent<KOTRIL_ITALIAN>();  // international
    // The newer object takes over at once, without a frame in between, and its unset flag means
    // not Italian.
    EXPECT_FALSE(KOTRIL_ITALIAN::IsItalian());
    driver.Step(1);
    EXPECT_TRUE(driver.Exists("Edition"));  // the older copy stays
    Object::Destroy(second);
    EXPECT_FALSE(KOTRIL_ITALIAN::IsItalian());  // the instance is gone, not handed back
}

}  // namespace
