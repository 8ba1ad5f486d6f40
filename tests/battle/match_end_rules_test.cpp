// The end-of-match decisions: experience, prize, bot reply, coins, offline edits, counters, way out.
#include "battle/match_end_rules.h"

#include <gtest/gtest.h>

#include "../server/server_fixture.h"
#include "battle/match_end_bot_reply.h"
#include "battle/match_end_counters.h"
#include "battle/match_end_offline.h"
#include "core/records/card_properties.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_map.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"

namespace {

using Rules = KOTRIL_MatchEndRules;
using Outcome = Rules::Outcome;

// The four numbers act as the winner's points, the loser's points, a percentage applied to either,
// and the divisor for dungeon and arena matches. At 100 percent the points pass through unchanged,
// so the expected values can be read off directly.
const Rules::ExpTuning kExp{100, 40, 100, 2.0f};

// The rows cross both outcomes with both modes: 100 and 40 in an ordinary match, divided by 2.0 to
// 50 and 20 in a dungeon or arena.
TEST(MatchEndRules, ExperienceByOutcomeAndMode) {
    struct Case {
        bool succeeded, dungeonOrArena;
        float points;
    } cases[] = {{true, false, 100}, {false, false, 40}, {true, true, 50}, {false, true, 20}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Rules::CardExperience(c.succeeded, c.dungeonOrArena, kExp), c.points)
            << c.succeeded << c.dungeonOrArena;
    // The bot's card gets the other side's share.
    EXPECT_FLOAT_EQ(Rules::BotCardExperience(true, kExp), 40);
    EXPECT_FLOAT_EQ(Rules::BotCardExperience(false, kExp), 100);
    // Percentages are not truncated to whole hundredths.
    EXPECT_FLOAT_EQ(Rules::CardExperience(false, false, {100, 25, 10, 2.0f}), 2.5f);
    // A zero divisor leaves the points as they are instead of making them infinite.
    EXPECT_FLOAT_EQ(Rules::CardExperience(true, true, {100, 40, 100, 0.0f}), 100);
}

// The count has to exceed the threshold, not merely reach it: a win with 11 against 10 pays, a win
// with 10 against 10 does not.
TEST(MatchEndRules, SpecialCardPrizeNeedsAWinPastTheCount) {
    struct Case {
        bool won;
        int special, every;
        // The test switch overrides both conditions, so a lost match with a count of 1 still gets
        // the prize.
        bool test, prize;
    } cases[] = {
        {true, 11, 10, false, true}, {true, 10, 10, false, false}, {false, 11, 10, false, false},
        {false, 1, 10, true, true},  {true, 1, 10, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::WinsSpecialCard(c.won, c.special, c.every, c.test), c.prize)
            << c.won << " " << c.special << " " << c.test;
}

TEST(MatchEndRules, CoinsByOutcomeBotAndEdition) {
    // The first three amounts are for a win, a draw and a loss against a player, the last three
    // for the same outcomes against a bot.
    const Rules::CoinTuning t{20, 10, 3, 4, 2, 0.5f};
    struct Case {
        int local, remote;
        bool bot, italian;
        // An empty value means that no coins are paid at all. The Italian edition gives it even
        // for a 3:2 win, and so does a local score of zero, where 0:0 against a bot would
        // otherwise earn the draw amount of 2.
        std::optional<float> coins;
    } cases[] = {
        {3, 2, false, false, 20.0f}, {2, 2, false, false, 10.0f}, {1, 4, false, false, 3.0f},
        {3, 2, true, false, 4.0f},   {2, 2, true, false, 2.0f},   {1, 4, true, false, 0.5f},
        {3, 2, false, true, {}},     {0, 5, false, false, {}},    {0, 0, true, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::Coins(c.local, c.remote, c.bot, c.italian, t), c.coins)
            << c.local << ":" << c.remote << " bot " << c.bot << " it " << c.italian;
}

TEST(MatchEndRules, WayOutSceneByModeAndMission) {
    using M = DungeonMissionType;
    // The three flags of the kind stand for offline, dungeon and arena, in that order. Arena
    // outranks the rest: with it set the way out is the arena scene, whether the dungeon flag is
    // set too or the mission is a master's.
    struct Case {
        Rules::Kind kind;
        // Empty means that no mission is current. In a dungeon that leads back to the maze, as the
        // hard filter mission does, while master and Cerbero missions lead to the dungeon menu.
        std::optional<M> mission;
        const char* scene;
    } cases[] = {
        {{false, false, false}, {}, "FakeMainMenu"},
        {{true, false, false}, {}, "FakeMainMenu"},
        {{false, false, true}, M::kMaster, "FakeDungeonArena"},
        {{false, true, true}, M::kArena, "FakeDungeonArena"},
        {{false, true, false}, M::kMaster, "FakeDungeonMenu"},
        {{false, true, false}, M::kCerbero, "FakeDungeonMenu"},
        {{false, true, false}, M::kHardFilterCard, "FakeDungeonGame"},
        {{false, true, false}, {}, "FakeDungeonGame"},
    };
    for (const auto& c : cases) EXPECT_EQ(Rules::WayOutScene(c.kind, c.mission), c.scene);
}

// A bot card line: id, level 1, no progress.
std::string BotLine(int id) {
    // Fields are known by their place between the @ signs, so leaving one out or adding one shifts
    // the meaning of those after it.
    return "@" + std::to_string(id) + "@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0";
}

// The flag is passed as text rather than as a bool so that a test can vary its spelling, such as
// "TRUE".
std::string BotReply(const std::string& cards, const char* bot = "true") {
    return std::string("<result><bot value=\"") + bot + "\"/><cards value=\"" + cards + "\"/></result>";
}

// Level and progress of a saved card line.
std::string LevelAndProgress(const std::string& line) {
    // The result reads id:level/progress, with the fraction of the progress cut off: "1:1/4" is
    // card 1 at level 1 with 4 points. A negative return from the parser is reported as a word, so
    // a bad line cannot pass for a card with default values.
    KOTRIL_CardProperties p;
    if (p.InitFromString(line) < 0) return "unreadable";
    return std::to_string(p.ID()) + ":" + std::to_string(p.Experience()) + "/" +
           std::to_string(static_cast<int>(p.ExpProgress()));
}

// Parsing and the bot flag are separate answers. An error reply is well formed and counts as
// parsed with no bot, while broken text or another root element does not. Card lines are handed
// over even when the flag is false, and the empty piece between two semicolons is dropped, leaving
// five lines in the first case.
TEST(MatchEndBotReply, ReadsBotFlagAndCardLines) {
    // The capture has to exist before the replies are read, because the final check looks for the
    // message logged while reading the broken one.
    LogCapture log;
    struct Case {
        std::string text;
        bool parsed, bot;
        std::size_t lines;
    } cases[] = {
        {BotReply(BotLine(1) + ";" + BotLine(2) + ";;" + BotLine(3) + ";" + BotLine(4) + ";" + BotLine(5)),
         true, true, 5},
        {BotReply(BotLine(1) + ";" + BotLine(2) + ";" + BotLine(3), "TRUE"), true, true, 3},
        {BotReply(BotLine(1), "false"), true, false, 1},
        {"<result><error id=\"-3\"/></result>", true, false, 0},
        {"<html>oops", false, false, 0},
        {"<other/>", false, false, 0},
    };
    for (const auto& c : cases) {
        const auto reply = KOTRIL_MatchEndBotReply::Read(c.text);
        EXPECT_EQ(reply.parsed, c.parsed) << c.text;
        EXPECT_EQ(reply.isBot, c.bot) << c.text;
        EXPECT_EQ(reply.cardLines.size(), c.lines) << c.text;
    }
    EXPECT_TRUE(log.Contains("Error in xml:<html>oops"));
}

TEST(MatchEndBotReply, SavesGiveEachRoundTheBotsShare) {
    // The player won rounds 0 and 2: the bot's cards of those rounds get the loser's share.
    const std::vector<bool> victories = {true, false, true, false, false};
    const std::vector<std::string> lines = {BotLine(1), BotLine(2), BotLine(3), BotLine(4), BotLine(5)};
    // At 10 percent the shares of 100 and 40 shrink to 10 and 4, which puts one result exactly on
    // the level boundary and the other below it. At 100 percent both would go past it.
    std::vector<std::string> got;
    for (const auto& line : KOTRIL_MatchEndBotReply::CardSaves(lines, victories, {100, 40, 10, 2.0f}))
        got.push_back(LevelAndProgress(line));
    // 10 points to a level: 4 stays below a level, 10 is exactly one level's worth (not past it).
    EXPECT_EQ(got, (std::vector<std::string>{"1:1/4", "2:1/10", "3:1/4", "4:1/10", "5:1/10"}));
}

TEST(MatchEndBotReply, ShortAndUnreadableLinesSaveOnlyWhatReads) {
    LogCapture log;
    // A line's position is its round, and unreadable lines still take up theirs: card 5 stands in
    // the fifth place and is saved, card 6 stands in the sixth and is dropped although it reads
    // well.
    const std::vector<std::string> lines = {BotLine(1),
                                            "@2@m@4001",
                                            "@3@m@4001@l@bear@bg@ten@8@1@1@1@1@20@16@0@0@0",
                                            "@abc@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0",
                                            BotLine(5),
                                            BotLine(6)};
    std::vector<std::string> ids;
    // The list of victories is empty here, so a round without a recorded result must still yield a
    // save.
    for (const auto& line : KOTRIL_MatchEndBotReply::CardSaves(lines, {}, kExp))
        ids.push_back(LevelAndProgress(line).substr(0, 1));
    // Too short, a field that does not read, an id that does not read; the sixth line has no round.
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "5"}));
}

// For a black card, marked by "b", feeding_count_bread holds the uses that are left.
std::string StoredCard(int id, int uses) {
    return "<card id=\"" + std::to_string(id) + "\" grender=\"b\" feeding_count_bread=\"" +
           std::to_string(uses) + "\"/>";
}
// The count attribute is written apart from the card elements, so the caller must pass a number
// that agrees with them. Removing a card has to change both.
std::string StoredDeck(int count, const std::string& cards) {
    return "<result><deck><cards count=\"" + std::to_string(count) + "\">" + cards +
           "</cards></deck></result>";
}

// DecrementUse returns a new text and leaves its input alone, so the calls below all start from
// the same three cards. An empty result means that there is nothing to write back.
TEST(MatchEndOffline, UseDecrementRemovesTheLastUse) {
    using O = KOTRIL_MatchEndOffline;
    const std::string deck = StoredDeck(3, StoredCard(7, 1) + StoredCard(8, 3) + StoredCard(9, 0));
    auto one = O::DecrementUse(deck, 7);
    ASSERT_TRUE(one);
    // No value, as opposed to zero uses, shows that the element itself has gone.
    EXPECT_FALSE(O::CardUses(*one, 7));
    EXPECT_EQ(O::CardCount(*one), 2);
    auto three = O::DecrementUse(deck, 8);
    ASSERT_TRUE(three);
    EXPECT_EQ(O::CardUses(*three, 8), 2);
    EXPECT_EQ(O::CardCount(*three), 3);
    // No use left at all: the element goes as well.
    EXPECT_EQ(O::CardCount(*O::DecrementUse(deck, 9)), 2);
    // Unknown card or unreadable deck: nothing to store.
    EXPECT_FALSE(O::DecrementUse(deck, 42));
    EXPECT_FALSE(O::DecrementUse("<result><deck>", 7));
    EXPECT_FALSE(O::DecrementUse("<result/>", 7));
}

TEST(MatchEndOffline, OutcomeCountedInTheStoredAvatar) {
    using O = KOTRIL_MatchEndOffline;
    // The three tallies start in different conditions: a win count of 2 becomes 3, a draw count
    // that is not a number is taken as zero and becomes 1, and the missing loss count is created
    // as 1. Unrelated attributes such as the face must survive the rewrite.
    const std::string avatar =
        "<result><avatar avatar_face=\"3\" avatar_win=\"2\" avatar_draw=\"x\"/></result>";
    EXPECT_EQ(O::AvatarAttribute(*O::CountOutcome(avatar, Outcome::kWin), "avatar_win"), "3");
    EXPECT_EQ(O::AvatarAttribute(*O::CountOutcome(avatar, Outcome::kDraw), "avatar_draw"), "1");
    auto lost = O::CountOutcome(avatar, Outcome::kLose);
    EXPECT_EQ(O::AvatarAttribute(*lost, "avatar_lose"), "1");
    EXPECT_EQ(O::AvatarAttribute(*lost, "avatar_face"), "3");
    EXPECT_FALSE(O::CountOutcome("<result/>", Outcome::kWin));
    EXPECT_FALSE(O::CountOutcome("not xml", Outcome::kWin));
}

// The counters work on static flags, the current mission, the current map and the stored
// preferences. The fixture resets the static ones around each test, since they would otherwise
// carry over into the next.
class MatchEndCounters : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The logged-on id becomes the prefix of the per-user keys, hence names such as
        // 57__dungeonMasterDefeat in the expectations.
        LogOn(57);
        KOTRIL_GameData::DUNGEONMASTERDEFEAT = false;
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = false;
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
    }
    void TearDown() override {
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_DungeonMap::SetInstance(nullptr);
        ServerFixture::TearDown();
    }
    static void Mission(DungeonMissionType type) {
        auto m = std::make_unique<KOTRIL_DungeonMenu::Mission>();
        m->_type = type;
        // The menu takes ownership of the mission, so the pointer must not be used here
        // afterwards.
        KOTRIL_DungeonMenu::SetCurrentMission(std::move(m));
    }
    // Joins the flags and the counter dump into one string, so that a single comparison also
    // catches a flag or counter that should have stayed untouched. Set flags leave a trailing
    // space, as in "arena ".
    static std::string Flags() {
        return std::string(KOTRIL_GameData::DUNGEONMASTERDEFEAT ? "master " : "") +
               (KOTRIL_DungeonMenu::LoadPrizeDue() ? "prize " : "") +
               (KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT ? "arena " : "") + KOTRIL_MatchEndCounters::Dump();
    }
};

TEST_F(MatchEndCounters, MissionOutcomeOfTheSavedResult) {
    using M = DungeonMissionType;
    struct Case {
        Rules::Kind kind;
        std::optional<M> mission;
        int local, remote;
        const char* flags;
    } cases[] = {
        {{false, true, false}, M::kMaster, 3, 2, "master prize 57__dungeonMasterDefeat=1"},
        {{false, true, false}, M::kMaster, 2, 3, ""},
        {{true, true, false}, M::kCerbero, 5, 0, "master prize 57__dungeonCerberoDefeat=1"},
        {{false, false, true}, M::kArena, 4, 1, "arena "},
        {{false, false, true}, M::kArena, 1, 1, ""},
        {{false, true, false}, M::kEasy, 4, 1, ""},
        {{false, false, false}, M::kMaster, 4, 1, ""},  // online: nothing here
        // An offline hall match with a mission left current (a declined dialog): not the mission's match.
        {{true, false, false}, M::kCerbero, 5, 0, ""},
        {{true, false, false}, M::kMaster, 5, 0, ""},
    };
    for (const auto& c : cases) {
        // Without this the master defeat stored by the first row would still show in the second,
        // which expects nothing.
        PlayerPrefs::DeleteAll();
        KOTRIL_GameData::DUNGEONMASTERDEFEAT = KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = false;
        if (c.mission) Mission(*c.mission);
        KOTRIL_MatchEndCounters::RecordMissionOutcome(c.local, c.remote, c.kind, false);
        EXPECT_EQ(Flags(), c.flags) << c.local << ":" << c.remote;
    }
}

// The guardian pays once: a later win over a guardian still standing records nothing more.
TEST_F(MatchEndCounters, TheGuardianIsPaidForOnce) {
    Mission(DungeonMissionType::kCerbero);
    KOTRIL_MatchEndCounters::RecordMissionOutcome(5, 0, {false, true, false}, false);
    EXPECT_EQ(Flags(), "master prize 57__dungeonCerberoDefeat=1");
    // Takes back the flag and the due prize but leaves the stored defeat, so that the second win
    // can be turned down on that stored record alone.
    KOTRIL_GameData::DUNGEONMASTERDEFEAT = false;
    KOTRIL_DungeonMenu::ClearPrizeDue();
    KOTRIL_MatchEndCounters::RecordMissionOutcome(5, 0, {false, true, false}, false);
    EXPECT_EQ(Flags(), "57__dungeonCerberoDefeat=1");
}

TEST_F(MatchEndCounters, SkipWinOfAnArenaMasterDefeatsTheMaster) {
    Mission(DungeonMissionType::kMaster);
    KOTRIL_MatchEndCounters::RecordMissionOutcome(5, 0, {false, false, true}, true);
    // Read directly because the dump does not list this key. The exact comparison below also shows
    // that the arena flag stays off for a skipped win over a master.
    EXPECT_EQ(PlayerPrefs::GetInt("57_ArenaDestroyMaster"), 1);
    EXPECT_EQ(Flags(), "master prize 57__dungeonMasterDefeat=1");
}

TEST_F(MatchEndCounters, CountersStepByOutcomeInTheDungeon) {
    const Rules::Kind dungeon{false, true, false};
    PlayerPrefs::SetInt("_special", 4);
    // The step returns the new special count. It rises by one for a draw, a loss and a win alike,
    // here from 4 to 7.
    EXPECT_EQ(KOTRIL_MatchEndCounters::CountersStep(Outcome::kDraw, dungeon), 5);
    EXPECT_EQ(KOTRIL_MatchEndCounters::CountersStep(Outcome::kLose, dungeon), 6);
    EXPECT_EQ(KOTRIL_MatchEndCounters::CountersStep(Outcome::kWin, {false, false, true}), 7);
    EXPECT_EQ(Flags(), "arena _special=7 _wins=1 57dungeonScontriPareggiati=1 57dungeonScontriPersi=1");
    // A later lost arena match clears the arena flag again.
    KOTRIL_MatchEndCounters::CountersStep(Outcome::kLose, {false, false, true});
    EXPECT_FALSE(KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT);
}

TEST_F(MatchEndCounters, WonMazeBattleMarksTheOpponentBeaten) {
    auto map = std::make_shared<KOTRIL_DungeonMap>(3, 3);
    KOTRIL_DungeonMap::SetInstance(map);
    map->PutRoom(1, 2)->_avatars = {std::make_shared<KOTRIL_DungeonMapNodeAvatar>(),
                                    std::make_shared<KOTRIL_DungeonMapNodeAvatar>()};
    // Handing the second avatar's data to the current enemy is what ties the match to that avatar,
    // so the first one in the room must stay unbeaten.
    auto enemy = map->GetCurrentRoom()->_avatars[1]->_data;
    KOTRIL_GameData::DungeonCurrentEnemy._data = enemy;
    Mission(DungeonMissionType::kNormal);
    KOTRIL_MatchEndCounters::CountersStep(Outcome::kWin, {false, true, false});
    EXPECT_TRUE(map->GetCurrentRoom()->_avatars[1]->_defeat);
    EXPECT_FALSE(map->GetCurrentRoom()->_avatars[0]->_defeat);
    EXPECT_EQ(PlayerPrefs::GetInt("57dungeonAvversariSconfitti"), 1);
    // A master mission's opponent is not a maze room's.
    map->GetCurrentRoom()->_avatars[1]->_defeat = false;
    Mission(DungeonMissionType::kMaster);
    KOTRIL_MatchEndCounters::CountersStep(Outcome::kWin, {false, true, false});
    EXPECT_FALSE(map->GetCurrentRoom()->_avatars[1]->_defeat);
    // The fixture does not reset the current enemy, so the test has to do it before ending.
    KOTRIL_GameData::ClearDungeonCurrentEnemy();
}

// Leaving twice raises _matches to 2 while _zarvento stays at 1: the first is a counter, the
// second a mark.
TEST_F(MatchEndCounters, LeavingAndOfflineBlackCardCounters) {
    KOTRIL_MatchEndCounters::AddOfflineBlackCardCounter();
    KOTRIL_MatchEndCounters::AddOfflineBlackCardCounter();
    KOTRIL_MatchEndCounters::MarkLeaving(false);
    KOTRIL_MatchEndCounters::MarkLeaving(false);
    EXPECT_EQ(KOTRIL_MatchEndCounters::Dump(), "blackCard=2 _zarvento=1 _matches=2");
}

}  // namespace
