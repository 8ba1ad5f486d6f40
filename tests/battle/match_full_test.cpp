// Whole matches through the end: online against the fake server, with every request of the end and
// its fields; offline from "TestMatch" to the main menu, with the stored deck's uses taken off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/boot_scenes.h"
#include "battle/match_end_counters.h"
#include "battle/match_end_offline.h"
#include "battle/match_test_scene.h"
#include "match_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "support/layout_check.h"
#include "test_match_support.h"

namespace {

// Five animals, two specials and two black cards (Forza with 3 and 1 uses) from a first id.
std::vector<std::string> Side(int first, int power) {
    // The two sides are built from different first ids so that no id is shared: Side(11, 14) gives
    // animals 11 to 15, specials 16 and 17, and black cards 18 and 19, while Side(21, 3) gives 21
    // to 29.
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) {
        const std::string p = std::to_string(power);
        // The one power value fills both the attack and the defence field, in the same positions
        // as in MatchFixture::Line.
        lines.push_back("@" + std::to_string(first + i) + "@m@4001@l@bear@bg_land@" + p + "@" + p +
                        "@1@1@1@1@0@0@0@0@0@1");
    }
    lines.push_back("@" + std::to_string(first + 5) +
                    "@s@4525@l1@sp_land@bg_special@0@0@1@1@1@1@0@0@0@0@0@1");
    lines.push_back("@" + std::to_string(first + 6) +
                    "@s@4526@a1@sp_amphibia@bg_special@0@0@1@1@1@1@0@0@0@0@0@1");
    // The two black cards differ in nothing but their id and use counts, so a use can be traced to
    // its card by id alone.
    lines.push_back("@" + std::to_string(first + 7) +
                    "@b@4202@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1");
    lines.push_back("@" + std::to_string(first + 8) +
                    "@b@4202@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@1@1@1");
    return lines;
}

// Gives the cards of the check_bot reply, ids 31 to 35. The semicolon after each card separates
// them inside the single value attribute, as in MatchFixture::Reply. Their number matters: the
// online test expects five deck_update requests for user 2.
std::string BotLines() {
    std::string v;
    for (int i = 0; i < 5; ++i)
        v += "@" + std::to_string(31 + i) + "@f@4002@w@fish@bg_water@9@9@1@1@1@1@20@16@0@0@0;";
    return v;
}

// Adds what the end of a match needs to the base set-up: an empty FakeMainMenu scene for the match
// to leave for, and the remaining tutorial flags marked as seen. The flags also show up in the
// counter dump the online test compares.
class FullMatch : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        SceneManager::Register("FakeMainMenu", [] {});
        for (const char* flag : {"_tutorial6", "_tutorial7", "_tutorialCoins"}) PlayerPrefs::SetInt(flag, 1);
    }
};

TEST_F(FullMatch, OnlineMatchSendsEveryRequestOfTheEndWithItsFields) {
    // Power 14 against 3 makes the outcome certain: the local player takes all five rounds, hence
    // points1=5 and points2=0 further down.
    const auto mine = Side(11, 14), theirs = Side(21, 3);
    OnlineMatch(mine, theirs);
    // The local deck gets the same cards the server returns for user 1, here joined by line breaks
    // instead of semicolons.
    game->Player()->Deck().CreateDeck(Lines(mine));
    // With the counter at 10 the end of this match asks for a special card: one deck_special
    // request goes out, the prize is logged and the counter reads 0 afterwards.
    PlayerPrefs::SetInt("_special", 10);
    server->Reply(Script("match_close.php"), "<result><error id=\"0\"/></result>");
    server->Reply(
        Script("deck_special.php"),
        "<result><error id=\"0\"/><card value=\"@40@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0\"/></result>");
    server->Reply(Script("blackcard_counter_add.php"), "<result>ok</result>");
    // Declaring user 2 a bot steers the end of the match: its cards are then saved through
    // deck_update, and the coins request carries the amount for a win against a bot.
    server->Reply(Script("check_bot.php"),
                  "<result><bot value=\"true\"/><cards value=\"" + BotLines() + "\"/></result>");
    server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
    server->Reply(Script("blackcard_counter_update.php"), "<result>2</result>");
    server->Reply(Script("deck.php"), DeckXml({"11:m:l", "12:m:l"}));
    server->Reply(Script("add_coins.php"), "<result><coins value=\"50\"/></result>");
    Build();
    LogCapture log;
    ASSERT_TRUE(RunTo(State::kExit, 120)) << arcade->StateTrace();
    // Copied by value while the match stands at kExit, so the later comparison does not depend on
    // the arcade once the scene has changed.
    const std::vector<int> used = arcade->_blackCardUsed;
    ASSERT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenu"; }, 600));
    // Reaching the menu does not prove that the coins request has arrived, so it gets its own wait
    // before the forms are compared.
    ASSERT_TRUE(RunUntil([&] { return FormsTo("add_coins.php").size() == 1; }));

    EXPECT_EQ(game->PointsLocal(), 5);
    EXPECT_EQ(FormsTo("match_result.php"),
              (std::vector<std::string>{"match_id=77&user_id1=1&user_id2=2&points1=5&points2=0"}));
    EXPECT_EQ(FormsTo("match_close.php"), (std::vector<std::string>{"match_id=77&user_id=1"}));
    EXPECT_EQ(FormsTo("deck_special.php"), (std::vector<std::string>{"user_id=1&version=1"}));
    EXPECT_EQ(FormsTo("blackcard_counter_add.php"), (std::vector<std::string>{"user_id=1"}));
    EXPECT_EQ(FormsTo("check_bot.php"), (std::vector<std::string>{"user_id=2&match_id=77"}));
    std::size_t botSaves = 0;
    // Counts by user id, so a deck_update sent for another player would not be mistaken for a bot
    // save.
    for (const auto& r : server->RequestsTo(Script("deck_update.php"))) botSaves += r.Field("user_id") == "2";
    EXPECT_EQ(botSaves, 5u);
    // One use request per black card fired, by its id alone.
    ASSERT_FALSE(used.empty());
    // Both lists are sorted before the comparison, so the order of the requests is free, but a
    // missing, extra or repeated one still fails. Uses of cards 18 and 19, for example, would have
    // to give exactly ID=18 and ID=19.
    std::vector<std::string> uses, expected;
    for (const auto& form : FormsTo("blackcard_counter_update.php")) uses.push_back(form);
    for (int id : used) expected.push_back("ID=" + std::to_string(id));
    std::sort(uses.begin(), uses.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(uses, expected);
    EXPECT_EQ(FormsTo("deck.php").size(), 1u);
    // Against a bot: the AI amount of a win.
    EXPECT_EQ(FormsTo("add_coins.php"), (std::vector<std::string>{"user_id=1&coins=3"}));
    EXPECT_EQ(KOTRIL_MatchEndCounters::Dump(),
              "_special=0 _wins=1 _zarvento=1 _matches=1 _tutorial6=1 _tutorialCoins=1");
    EXPECT_TRUE(log.Contains("Match end: special-card prize"));
}

// "TestMatch" as the program runs it: offline, from the stored starter deck to the main menu.
TEST(FullOfflineMatch, TestMatchPlaysToTheMainMenuAndTakesTheUsesOff) {
    // Begin and End bracket the whole run. The inner block makes sure the driver and the log
    // capture are destroyed before End is called.
    TestMatchSupport::Begin();
    TestMatchSupport::SeenTutorialsWithExtras("4");
    {
        HeadlessDriver driver(TestMatchSupport::RegisterScenes);
        LogCapture log;
        ASSERT_TRUE(driver.Boot(KOTRIL_MatchTestScene::kSceneName));
        ASSERT_TRUE(driver.RunUntil([] { return SceneManager::CurrentScene() == "Game"; }, 10));
        // The deck text is kept before any card is played, as the baseline for the use counts at
        // the end.
        const std::string before = PlayerPrefs::GetString("user_deck");
        Ref<KOTRIL_GameArcade> arcade(driver.Find("Game/GameArcade")->GetComponent<KOTRIL_GameArcade>());
        // Its end: Share and Continue clear of the special and black cards that played.
        ASSERT_TRUE(driver.RunUntil([&] { return driver.IsActive("Game/ShareAndContinue"); }, 240));
        driver.Step(30);
        // The special and black cards stand fanned at the row's end, each over the one before it.
        const std::string fanned = "the special and black cards stand fanned, each over the one before";
        // Inside a fan one card covers its neighbour and is covered by the next, so both card
        // kinds need an allowance in both directions.
        LayoutCheck::Stop("match-end-with-extras", {{"CARDS/PLAYER/CardSpecial", fanned, "drawn over"},
                                                    {"CARDS/PLAYER/CardSpecial", fanned, "overdrawn"},
                                                    {"CARDS/PLAYER/CardBlack", fanned, "drawn over"},
                                                    {"CARDS/PLAYER/CardBlack", fanned, "overdrawn"}});
        ASSERT_TRUE(driver.RunUntil(
            [&] { return arcade && arcade->GetState() == KOTRIL_GameArcade::State::kExit; }, 240));
        const std::vector<int> used = arcade->_blackCardUsed;
        EXPECT_FALSE(used.empty());
        ASSERT_TRUE(driver.RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenu"; }, 20));
        // Read after the scene change, when the match has finished writing the stored deck.
        const std::string after = PlayerPrefs::GetString("user_deck");
        for (int id : used) {
            // A card with several uses loses one, and a card on its last use leaves the deck: 3
            // uses before must read 2 after, while 1 before must give no value at all. An id
            // absent from the old deck counts as 0 and must stay absent.
            const int was = KOTRIL_MatchEndOffline::CardUses(before, id).value_or(0);
            if (was > 1)
                EXPECT_EQ(KOTRIL_MatchEndOffline::CardUses(after, id), was - 1) << id;
            else
                EXPECT_FALSE(KOTRIL_MatchEndOffline::CardUses(after, id)) << id;
        }
        EXPECT_TRUE(log.Contains(" gains "));
        EXPECT_TRUE(log.Contains("Match end: leaving for FakeMainMenu"));
        EXPECT_EQ(PlayerPrefs::GetInt("_matches"), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("blackCard"), 1);
    }
    TestMatchSupport::End();
}

}  // namespace
