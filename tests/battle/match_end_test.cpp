// The end of the match on a headless frame loop: the controller is put at state 81 with five built
// player cards and the end-of-match objects, then stepped at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "../server/server_fixture.h"
#include "battle/game_arcade.h"
#include "battle/game_end_objects.h"
#include "battle/game_hud_parts.h"
#include "battle/match_end_counters.h"
#include "battle/match_end_offline.h"
#include "cards/card_view_templates.h"
#include "cards/card_wrapper_entity.h"
#include "core/form_message_box.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "core/screen_templates.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_menu.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/number.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"
#include "support/layout_check_ways.h"

namespace {

using State = KOTRIL_GameArcade::State;
using Result = KOTRIL_CardEntity::Result;

// The values repeat those of the animals in StoredDeck, so a played card and its stored record
// start out equal and experience can be followed from one to the other by id.
std::string AnimalLine(int id) {
    return "@" + std::to_string(id) + "@m@4001@l@bear@bg_land@12@9@1@1@1@1@20@16@0@0@0@1";
}

// The stored offline deck: five animals and two black cards with 1 and 3 uses left.
std::string StoredDeck() {
    std::string cards;
    for (int id = 101; id <= 105; ++id)
        cards +=
            "<card id=\"" + std::to_string(id) +
            "\" grender=\"m\" id_text=\"4001\" type=\"l\" animal_png=\"bear\" background_png=\"bg_land\" "
            "attack=\"12\" defense=\"9\" exp=\"1\" multi_exppet=\"1\" multi_expadult=\"1\" "
            "multi_expevolved=\"1\" att_max=\"20\" def_max=\"16\" exp_progress=\"0\" "
            "feeding_count_bread=\"0\" feeding_count_water=\"0\" digital=\"1\"/>";
    // Card 201 is on its last use and disappears when played once, while 202 drops from 3 to 2 and
    // stays.
    for (auto [id, uses] : {std::pair{201, 1}, std::pair{202, 3}})
        cards +=
            "<card id=\"" + std::to_string(id) +
            "\" grender=\"b\" id_text=\"30103\" type=\"bkdb\" animal_png=\"none\" background_png=\"none\" "
            "attack=\"0\" defense=\"0\" exp=\"0\" multi_exppet=\"0\" multi_expadult=\"0\" "
            "multi_expevolved=\"0\" att_max=\"0\" def_max=\"0\" exp_progress=\"0\" feeding_count_bread=\"" +
            std::to_string(uses) + "\" feeding_count_water=\"0\" digital=\"1\"/>";
    // The count is a fixed 7 for five animals and two black cards, and has to follow any change to
    // the loops above.
    return "<result><deck><cards count=\"7\">" + cards + "</cards></deck></result>";
}

// All three tallies start at zero. One test compares the whole stored text with this one to show
// that nothing was written.
const char* const kAvatar =
    "<result><avatar avatar_face=\"3\" avatar_sex=\"M\" avatar_win=\"0\" avatar_lose=\"0\" "
    "avatar_draw=\"0\"/></result>";

// Tests call OfflineDeck when they need a stored collection, then Match, which leaves the
// controller at the first end state, and then step frames until a state or a scene is reached.
class MatchEnd : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Input::Reset();
        TouchManager::Reset();
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_GameData::DUNGEONARENARESET = false;
        auto* cam = GameObject::Create("Main Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        KOTRIL_GameData::OFFLINE = true;
        // Forcing the default language keeps the texts independent of the machine that runs the
        // test. The step that follows gives the component a frame to start.
        GameObject::Create("Texts")->AddComponent<Util_Texts>()->_forceUseDefaultLanguage = true;
        driver->Step(1);
        LogOn(57, "Marta");
        // The scenes build nothing. Registering them is enough for the way out to be seen as a
        // change of the current scene's name.
        SceneManager::Register("FakeMainMenu", [] {});
        SceneManager::Register("FakeDungeonArena", [] {});
        SceneManager::Register("FakeDungeonGame", [] {});
        SceneManager::Register("Empty", [] {});
        // Seen tutorials, so that only a test that clears them sees one.
        PlayerPrefs::SetInt("_tutorial6", 1);
        PlayerPrefs::SetInt("_tutorialCoins", 1);
        PlayerPrefs::SetInt("_tutorial7", 1);
    }
    void TearDown() override {
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        // These are static, so a test that turns on dungeon or arena mode would otherwise change
        // the matches of the tests after it.
        KOTRIL_GameData::OFFLINE = KOTRIL_GameData::DUNGEONMODE = KOTRIL_GameData::ARENAMODE = false;
        ServerFixture::TearDown();
        Input::Reset();
        TouchManager::Reset();
    }

    // Offline: the stored deck and avatar, and the collection read from them.
    void OfflineDeck() {
        KOTRIL_GameData::OFFLINE = true;
        PlayerPrefs::SetString("user_deck", StoredDeck());
        PlayerPrefs::SetString("user_avatar", kAvatar);
        // The same text goes into the preferences and into the game data before loading, so the
        // stored deck and the one in memory agree when the match begins.
        KOTRIL_GameData::userDeck = StoredDeck();
        control->Deck_Load("57");
        // The load finishes over several frames. A failed assertion leaves this helper but not the
        // calling test, so the failure reported here is the one to look at first.
        ASSERT_TRUE(RunUntil([&] { return control->IsDeckLoaded(); }));
    }

    // The controller with the end objects and five built cards carrying the round marks.
    void Match(int local, int remote,
               std::vector<Result> marks = std::vector<Result>(5, Result::kSuccessed)) {
        auto* root = GameObject::Create("Game");
        arcade = Ref<KOTRIL_GameArcade>(root->AddComponent<KOTRIL_GameArcade>());
        arcade->_templatesMessageBox = ScreenTemplates::MessageBox();
        arcade->_templateTutorial = ScreenTemplates::Tutorial();
        arcade->_testWinSpecialCard = false;
        arcade->_checkBot = true;
        GameEndObjects::Build(root);
        // No tuning values: the controller stays in its first state until the test moves it.
        driver->Step(1);
        for (int i = 0; i < 5; ++i) {
            GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Animal(), root);
            card->transform.SetLocalPosition({-6.0f + 3.0f * static_cast<float>(i), -2, 0});
            card->AddComponent<KOTRIL_CardWrapperEntity>();
            auto* view = card->GetComponent<KOTRIL_CardEntity>();
            auto record = std::make_shared<KOTRIL_CardProperties>();
            record->InitFromString(AnimalLine(101 + i));
            view->Create(record, true);
            // The mark on the card and the entry in _victoriesCard must tell the same story, index
            // by index. Anything but kSuccessed is recorded as a round not won.
            view->_result = marks[static_cast<std::size_t>(i)];
            arcade->_playerCards.push_back(Ref<GameObject>(card));
            arcade->_victoriesCard.push_back(marks[static_cast<std::size_t>(i)] == Result::kSuccessed);
        }
        // Gives the new cards a few frames to build before the end states use them.
        driver->Step(5);
        // The score is in place before the state changes, because the first end state already
        // decides the outcome from it.
        game->PointsLocal(local);
        game->PointsRemote(remote);
        arcade->_state = State::kShowResult;
        // The tuning values last: with them the first state would start a match of its own.
        GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>();
    }

    bool RunToState(State s, int frames = 2400) {
        // The controller may be destroyed with its scene while frames run, hence the check before
        // it is asked for its state. The default of 2400 frames is 40 seconds of game time.
        return RunUntil([&] { return arcade && arcade->GetState() == s; }, frames);
    }
    bool RunToScene(const std::string& scene) {
        return RunUntil([&] { return SceneManager::CurrentScene() == scene; }, 2400);
    }
    // Dismisses the tutorial pages until the overlay has gone.
    bool DismissTutorial() {
        for (int i = 0; i < 40 && GameObject::FindWithTag("Tutorial"); ++i) {
            HeadlessTouch::Tap(*driver, "Tutorial");
            driver->Step(30);
        }
        return !GameObject::FindWithTag("Tutorial");
    }
    // Returns -1 when the card is no longer stored, which keeps that apart from a card with 0
    // uses.
    int StoredUses(int id) {
        return KOTRIL_MatchEndOffline::CardUses(PlayerPrefs::GetString("user_deck"), id).value_or(-1);
    }
    int StoredCount() {
        return KOTRIL_MatchEndOffline::CardCount(PlayerPrefs::GetString("user_deck")).value_or(-1);
    }
    std::string Avatar(const char* name) {
        return KOTRIL_MatchEndOffline::AvatarAttribute(PlayerPrefs::GetString("user_avatar"), name)
            .value_or("-");
    }
    float QueuedExperience(int i) {
        auto* view = arcade->_playerCards[static_cast<std::size_t>(i)]->GetComponent<KOTRIL_CardEntity>();
        return view->Properties()->_expProgress;
    }

    Ref<KOTRIL_GameArcade> arcade;
};

// Follows a complete offline 3:2 win through the state trace, the coin counter's place on screen,
// the experience log and what ends up stored.
TEST_F(MatchEnd, OfflineWinRunsTheEndStatesAndLeavesForTheMainMenu) {
    OfflineDeck();
    Match(3, 2,
          {Result::kSuccessed, Result::kFailed, Result::kSuccessed, Result::kFailed, Result::kSuccessed});
    arcade->_blackCardUsed = {201, 202};
    LogCapture log;
    GameObject* coins = driver->Find("Game/Gui");
    ASSERT_TRUE(coins);
    // The resting height is taken before the end states run, as it is the reference for both the
    // wait and the later slide.
    const float hiddenY = coins->transform.LocalPosition().y;
    // It waits above the screen, over nothing, until the coins are paid.
    ASSERT_TRUE(RunToState(State::kWaitResult));
    EXPECT_NEAR(coins->transform.LocalPosition().y, hiddenY, 0.01f);
    ASSERT_TRUE(RunToState(State::kExit));
    // The trace is copied now, since the controller may be gone once the next scene is loaded. In
    // the run expected below, 84 appears a sixth time after the five cards and then passes on to
    // 97.
    const std::string trace = arcade->StateTrace();
    // The coin counter slid in from above the screen when the coins were paid.
    EXPECT_GT(hiddenY, 5.5f);
    EXPECT_NEAR(coins->transform.LocalPosition().y, 4.3f, 0.01f);
    ASSERT_TRUE(RunToScene("FakeMainMenu"));
    // Each card: 84 85 86 87; no prize, no bot check offline, coins paid.
    EXPECT_NE(
        trace.find(
            "81 82 83 84 85 86 87 84 85 86 87 84 85 86 87 84 85 86 87 84 85 86 87 84 97 92 93 94 95 102"),
        std::string::npos)
        << trace;
    // Winners of their round get 100 points, losers 40.
    std::vector<std::string> gains;
    // The text is cut from " gains " onwards, so that the comparison covers the amounts and their
    // order but not how the card is named.
    for (const auto& line : log.Lines())
        if (line.text.find(" gains ") != std::string::npos)
            gains.push_back(line.text.substr(line.text.find(" gains ")));
    EXPECT_EQ(gains, (std::vector<std::string>{" gains 100 experience", " gains 40 experience",
                                               " gains 100 experience", " gains 40 experience",
                                               " gains 100 experience"}));
    auto* player = game->Player();
    // Two black cards were played, yet blackCard is 1: the counter goes up once for the match and
    // not once for a card.
    EXPECT_EQ(KOTRIL_MatchEndCounters::Dump(),
              "_special=1 blackCard=1 _wins=1 _zarvento=1 _matches=1 _tutorial6=1 _tutorialCoins=1");
    EXPECT_EQ(Avatar("avatar_win"), "1");
    EXPECT_EQ(Avatar("avatar_lose"), "0");
    // One use left: the card is gone and the count falls; three uses: two remain.
    EXPECT_EQ(StoredUses(201), -1);
    EXPECT_EQ(StoredUses(202), 2);
    EXPECT_EQ(StoredCount(), 6);
    // The reloaded collection already shows it.
    EXPECT_FALSE(player->Deck().GetCardByID(201));
    // Stops the test if the card is missing, as the next line dereferences it.
    ASSERT_TRUE(player->Deck().GetCardByID(202));
    EXPECT_EQ(player->Deck().GetCardByID(202)->_feeding_count_bread, 2);
}

// Online, against the fake server: every request of the end with its fields, by bot reply.
class OnlineMatchEnd : public MatchEnd {
protected:
    void SetUp() override {
        MatchEnd::SetUp();
        // Has to come after the base set-up, which puts the game offline.
        Online();
        // The match id and the opponent's id return as fields of the end requests, where the tests
        // look for them.
        game->MatchId(4321);
        game->IdPlayerRemote(88);
        server->Reply(Script("deck.php"), StoredDeck());
        server->Reply(Script("match_close.php"), "<result><error id=\"0\"/></result>");
        server->Reply(Script("blackcard_counter_add.php"), "<result>ok</result>");
        server->Reply(Script("blackcard_counter_update.php"), "<result>2</result>");
        server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
        server->Reply(Script("add_coins.php"), "<result><coins value=\"120\"/></result>");
    }
    // The card saves sent for the opponent.
    std::vector<FakeRequest> BotSaves() {
        std::vector<FakeRequest> out;
        // The script deck_update.php can also be called for the player's own cards, so the
        // opponent's saves are picked out by user id 88.
        for (const auto& r : server->RequestsTo(Script("deck_update.php")))
            if (r.Field("user_id") == "88") out.push_back(r);
        return out;
    }
    std::string Fields(const std::string& script) {
        std::string out;
        // Forms are joined with a separator, so comparing with a single form also proves that the
        // request was sent exactly once.
        for (const auto& form : FormsTo(script)) out += (out.empty() ? "" : " | ") + form;
        return out;
    }
};

// One reply of the bot check and what must follow from it: the flag the controller ends up with
// and the number of card saves sent for the opponent.
struct BotCase {
    const char* name;
    const char* reply;  // the check_bot.php reply; empty: the transfer fails
    bool bot;
    std::size_t saves;
};

std::string BotCardLine(int id) {
    return "@" + std::to_string(id) + "@f@4002@w@fish@bg_water@9@9@1@1@1@1@20@16@0@0@0";
}

class BotCheck : public OnlineMatchEnd, public ::testing::WithParamInterface<BotCase> {};

// Whatever the bot check answers, the end states must go on to the coins and leave. The reply
// decides just the amount of coins and whether the opponent's cards are saved.
TEST_P(BotCheck, EveryReplyReachesTheCoinsWithTheEndRequests) {
    const BotCase& c = GetParam();
    std::string reply = c.reply;
    const std::string five = BotCardLine(1) + ";" + BotCardLine(2) + ";" + BotCardLine(3) + ";" +
                             BotCardLine(4) + ";" + BotCardLine(5);
    // The table holds plain string literals, so the words FIVE and THREE mark where the generated
    // card lines are put in.
    if (auto at = reply.find("FIVE"); at != std::string::npos) reply.replace(at, 4, five);
    if (auto at = reply.find("THREE"); at != std::string::npos)
        reply.replace(at, 5, BotCardLine(1) + ";" + BotCardLine(2) + ";" + BotCardLine(3));
    // A failed transfer has to end like a reply that does not read: the opponent counts as a
    // player, no cards are saved and the full 20 coins are paid.
    if (reply.empty())
        server->Fail(Script("check_bot.php"), 500);
    else
        server->Reply(Script("check_bot.php"), reply);
    Match(4, 1,
          {Result::kSuccessed, Result::kSuccessed, Result::kFailed, Result::kSuccessed, Result::kSuccessed});
    arcade->_blackCardUsed = {201};
    ASSERT_TRUE(RunToState(State::kExit));
    // State 98 is the bot check. It lies between 97 and 92, where the offline run goes straight
    // on.
    EXPECT_NE(arcade->StateTrace().find("84 97 98 92 93 94 95 102"), std::string::npos)
        << arcade->StateTrace();
    EXPECT_EQ(arcade->_userIsAbot, c.bot);
    ASSERT_TRUE(RunToScene("FakeMainMenu"));
    EXPECT_EQ(Fields("check_bot.php"), "user_id=88&match_id=4321");
    EXPECT_EQ(Fields("match_close.php"), "match_id=4321&user_id=57");
    EXPECT_EQ(Fields("blackcard_counter_add.php"), "user_id=57");
    EXPECT_EQ(Fields("blackcard_counter_update.php"), "ID=201");
    // The collection is reloaded a single time, although both the black card's use and the
    // experience change it.
    EXPECT_EQ(FormsTo("deck.php").size(), 1u);
    // The bot's cards are saved under the opponent's id, one request a line.
    EXPECT_EQ(BotSaves().size(), c.saves);
    // Against a bot the AI amount (3) is paid, else the player amount (20).
    ASSERT_TRUE(RunUntil([&] { return !server->RequestsTo(Script("add_coins.php")).empty(); }));
    // The field is text and carries a whole amount without decimals.
    EXPECT_EQ(server->RequestsTo(Script("add_coins.php"))[0].Field("coins"), c.bot ? "3" : "20");
}

// The names become part of the test names, for which GoogleTest wants them unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Replies, BotCheck,
    ::testing::Values(
        BotCase{"FiveLines", "<result><bot value=\"True\"/><cards value=\"FIVE\"/></result>", true, 5},
        BotCase{"ThreeLines", "<result><bot value=\"true\"/><cards value=\"THREE\"/></result>", true, 3},
        BotCase{"NotXml", "Fatal error on line 3", false, 0}, BotCase{"TransportError", "", false, 0},
        BotCase{"NotABot", "<result><bot value=\"false\"/><message/></result>", false, 0}),
    [](const ::testing::TestParamInfo<BotCase>& info) { return std::string(info.param.name); });

TEST_F(OnlineMatchEnd, BotCardsGetTheOtherSideOfEachRound) {
    // Two card lines answer five rounds, so the first two rounds decide and the other three have
    // no card to save.
    server->Reply(Script("check_bot.php"), "<result><bot value=\"true\"/><cards value=\"" + BotCardLine(1) +
                                               ";" + BotCardLine(2) + "\"/></result>");
    // The player won round 0 and lost round 1.
    Match(3, 2,
          {Result::kSuccessed, Result::kFailed, Result::kSuccessed, Result::kFailed, Result::kSuccessed});
    ASSERT_TRUE(RunToState(State::kExit));
    // The saves may still be on their way when the exit state is reached, so the test waits for
    // both before reading them.
    ASSERT_TRUE(RunUntil([&] { return BotSaves().size() == 2; }));
    std::vector<std::string> levels;
    for (const auto& save : BotSaves()) {
        KOTRIL_CardProperties p;
        p.InitFromString(save.Field("cards").value_or(""));
        levels.push_back(std::to_string(p.ID()) + ":" + std::to_string(p.Experience()) + "/" +
                         std::to_string(static_cast<int>(p.ExpProgress())));
    }
    // Two requests in flight may arrive in either order.
    std::sort(levels.begin(), levels.end());
    // 10 points to a level, one level per call at most: the loser's 40 leaves 30, the winner's 100 leaves 90.
    EXPECT_EQ(levels, (std::vector<std::string>{"1:2/30", "2:2/90"}));
}

// Reloading the deck is part of the way out, but a server that does not answer must not keep the
// player there. The match is expected to give up on the deck, log it and still store its results.
TEST_F(OnlineMatchEnd, ADeckThatDoesNotLoadDoesNotHoldTheExitUp) {
    server->Reply(Script("check_bot.php"), "<result><bot value=\"false\"/></result>");
    server->Hang(Script("deck.php"), 30.0, StoredDeck());
    Match(3, 2);
    // The loop below ends on a log line, so the capture must be running before the first frame is
    // stepped.
    LogCapture log;
    // Plain frames: the hanging transfer is not waited for.
    for (int i = 0; i < 4000 && !log.Contains("Match end: stored"); ++i) driver->Step(1);
    EXPECT_EQ(arcade->GetState(), State::kExit);
    // This message is what shows that the exit went on without the deck, and not that the deck
    // arrived in time.
    EXPECT_TRUE(log.Contains("*** Errore caricamento DECK"));
}

// Three attempts to leave overlap here: the exit routine itself, the tapped button and a direct
// call. The bookkeeping must still run once.
TEST_F(MatchEnd, ContinuePressedAfterLeavingStartsTakesEachUseOffOnce) {
    OfflineDeck();
    Match(3, 2);
    arcade->_blackCardUsed = {202};
    ASSERT_TRUE(RunToState(State::kExit));
    // The buttons are up once the score is known; Continue now, while the exit routine waits.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Game/ShareAndContinue/Buttons/Continue"));
    arcade->ExitToMainMenu();
    ASSERT_TRUE(RunToScene("FakeMainMenu"));
    // One use comes off the 3 in the stored deck. A second pass of the bookkeeping would leave 1
    // here and 2 in _matches.
    EXPECT_EQ(StoredUses(202), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("_matches"), 1);
}

// What a match left for the hall: counters, coins, the avatar's tally, the black cards' uses and the
// five cards' experience, as read back from the stored deck.
std::string StoredEarnings(KOTRIL_GameData& game) {
    // Everything goes into one string, so that two runs can be compared as a whole and any
    // difference shows in the failure text.
    std::string out =
        KOTRIL_MatchEndCounters::Dump() + " coins=" + std::to_string(PlayerPrefs::GetInt("coins", 0));
    for (const char* tally : {"avatar_win", "avatar_draw", "avatar_lose"})
        out += std::string(" ") + tally + "=" +
               KOTRIL_MatchEndOffline::AvatarAttribute(PlayerPrefs::GetString("user_avatar"), tally)
                   .value_or("-");
    const std::string deck = PlayerPrefs::GetString("user_deck");
    for (int id : {201, 202})
        out += " uses" + std::to_string(id) + "=" +
               std::to_string(KOTRIL_MatchEndOffline::CardUses(deck, id).value_or(-1));
    out += " count=" + std::to_string(KOTRIL_MatchEndOffline::CardCount(deck).value_or(-1));
    for (int id = 101; id <= 105; ++id) {
        KOTRIL_Deck::CardRef card = game.Player()->Deck().GetCardByID(id);
        // A card missing from the collection is written as a dash, which cannot be mistaken for a
        // level and progress.
        out += " " +
               (card ? std::to_string(card->Experience()) + "/" + Number::Write(card->ExpProgress()) : "-");
    }
    return out;
}

// First plays the match undisturbed, then once more for each end state it passed with Continue
// pressed there. Each of these runs must store exactly what the undisturbed one did.
TEST_F(MatchEnd, ContinueInAnyEndStateStoresWhatTheMatchEarnsOnce) {
    struct Case {
        const char* name;
        int local, remote;
        int special;  // "_special" before the match: 10 reaches the prize with a win
    };
    const Case cases[] = {{"won with the prize", 3, 2, 10}, {"lost", 1, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string trace;
        // Plays one whole match. Without a state to press in, it gives the undisturbed result that
        // the other runs are measured against.
        const auto play = [&](std::optional<int> pressAt) {
            // A fresh fixture is needed for each run, or counters and uses would add up. The calls
            // stay paired: the first TearDown answers the framework's SetUp, and the framework's
            // TearDown answers the last SetUp here.
            TearDown();
            SetUp();
            OfflineDeck();
            PlayerPrefs::SetInt("_special", c.special);
            Match(c.local, c.remote,
                  {Result::kSuccessed, Result::kFailed, Result::kSuccessed, Result::kFailed,
                   Result::kSuccessed});
            arcade->_blackCardUsed = {201, 202};
            if (pressAt) {
                EXPECT_TRUE(RunToState(static_cast<State>(*pressAt)));
                // Calls the handler instead of tapping, so the press does not depend on where the
                // button is on screen in that state.
                arcade->CallContinue();
            }
            EXPECT_TRUE(RunToState(State::kExit));
            trace = arcade->StateTrace();
            EXPECT_TRUE(RunToScene("FakeMainMenu"));
            // A few frames more, so that anything written just after the scene change is included.
            driver->Step(5);
            return StoredEarnings(*game);
        };
        const std::string alone = play(std::nullopt);
        // Every end state the match passes after the result panel, until it leaves.
        std::set<int> states;
        // The numbers are read before the loop below starts new matches, as play overwrites the
        // trace.
        std::istringstream numbers(trace);
        for (int s; numbers >> s;)
            if (s >= 82 && s <= 98) states.insert(s);
        // Guards the loop below, which would pass without checking anything if the trace gave no
        // states.
        ASSERT_GE(states.size(), 10u) << trace;
        // The undisturbed run is checked on its own first. Otherwise runs that all stored nothing
        // would be equal and pass.
        EXPECT_NE(alone.find("_matches=1"), std::string::npos) << alone;
        EXPECT_NE(alone.find("uses201=-1 uses202=2"), std::string::npos) << alone;
        for (int s : states) {
            SCOPED_TRACE("Continue in state " + std::to_string(s));
            EXPECT_EQ(play(s), alone) << trace;
        }
    }
}

TEST_F(MatchEnd, ShareDisablesBothButtonsAndAFailedFeedGivesThemBack) {
    OfflineDeck();
    Match(3, 2);
    ASSERT_TRUE(RunToState(State::kActionEndMatch));
    auto* buttons =
        driver->Find("Game/ShareAndContinue/Buttons")->GetComponent<KOTRIL_GameShareAndContinue>();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Game/ShareAndContinue/Buttons/Share"));
    EXPECT_FALSE(buttons->_itemContinue->Enabled());
    // The feed's failure is delivered by calling the handler directly. Without the buttons coming
    // back the player would have no way to leave.
    arcade->HandleFacebook_OnFeedError();
    EXPECT_TRUE(buttons->_itemContinue->Enabled());
}

TEST_F(MatchEnd, WonMatchPastTheCountShowsThePrize) {
    OfflineDeck();
    // The match adds its own step first, so 10 becomes 11 and a win is past the count.
    PlayerPrefs::SetInt("_special", 10);
    Match(3, 2);
    ASSERT_TRUE(RunToState(State::kExit)) << arcade->StateTrace();
    // The prize states 88 and 90 come after the last card and before 97. A match without the prize
    // goes from 84 straight to 97.
    EXPECT_NE(arcade->StateTrace().find("84 88 90 97 92"), std::string::npos) << arcade->StateTrace();
    // Giving the prize starts the count again from zero.
    EXPECT_EQ(PlayerPrefs::GetInt("_special"), 0);
    // The popup shows the prize, which the offline server access put in the stored deck.
    GameObject* card = driver->Find("Game/WinSpecialCard/Card");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->ChildCount(), 1u);
    // Seven cards plus the prize. No black card was played, so none is taken away.
    EXPECT_EQ(StoredCount(), 8);
}

TEST_F(MatchEnd, LostMatchNeverShowsThePrizeButStillCounts) {
    OfflineDeck();
    PlayerPrefs::SetInt("_special", 10);
    Match(2, 3);
    ASSERT_TRUE(RunToState(State::kExit));
    EXPECT_NE(arcade->StateTrace().find("84 97 92"), std::string::npos) << arcade->StateTrace();
    // A loss raises the count to 11 and does not reset it, so the prize stays within reach of a
    // later win.
    EXPECT_EQ(PlayerPrefs::GetInt("_special"), 11);
}

TEST_F(MatchEnd, ArenaLossHoldsStateZeroUntilOK) {
    OfflineDeck();
    // OfflineDeck has just switched the game offline, so this has to follow it.
    KOTRIL_GameData::OFFLINE = false;
    KOTRIL_GameData::ARENAMODE = true;
    Match(1, 4);
    ASSERT_TRUE(RunToState(State::kIdle));
    // Half a second more shows that the state is being held and not just passed through.
    driver->Step(30);
    EXPECT_EQ(arcade->GetState(), State::kIdle);
    // The arena is marked for a reset as soon as the loss is known, before the message is
    // confirmed.
    EXPECT_TRUE(KOTRIL_GameData::DUNGEONARENARESET);
    auto* box = GameObject::FindObjectsOfType<KOTRIL_FormMessageBox>().at(0);
    EXPECT_EQ(box->_text->text, Util_Texts::getText(30318));
    // Its OK is all it offers, and the match hears it.
    EXPECT_EQ(LayoutCheck::Ways::Unheard(), "");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MessageBox/OK"));
    ASSERT_TRUE(RunToScene("FakeDungeonArena"));
}

// The "+20" and the counter agree: the label shows only as it starts to rise, and the counter begins
// counting the amount up a moment later (the rise's first 0.3 s), then reads the new balance.
TEST_F(MatchEnd, TheCoinLabelShowsWhileTheCounterCountsItsAmountUp) {
    OfflineDeck();
    // A balance of 2000 makes the old and the new reading of the counter easy to tell apart: 2000
    // and 2020.
    game->Player()->Coins(2000);
    Match(3, 2);
    ASSERT_TRUE(RunToState(State::kActionGetCoins));
    TextMesh* counter = driver->Find("Game/Gui/COINS")->GetComponent<TextMesh>();
    // Adds up the time in which the label is visible while the counter still shows the old
    // balance.
    float besideTheOldCount = 0;
    bool seen = false;
    for (int f = 0; f < 600 && arcade->GetState() == State::kActionGetCoins; ++f) {
        // Looked up again in each frame, because the popup may not exist yet or may already have
        // gone.
        GameObject* popup = driver->Find("AddCoinsPopup");
        TextMesh* label = popup ? popup->GetComponentInChildren<TextMesh>() : nullptr;
        // The label can exist while it is still transparent, so its opacity decides whether it
        // counts as shown.
        if (label && label->Alpha() > 0.05f) {
            seen = true;
            EXPECT_EQ(label->text, "+20");
            if (counter->text == "2000") besideTheOldCount += Time::deltaTime;
        }
        driver->Step(1);
    }
    // Without this the time limit below would also hold if the label had never appeared.
    EXPECT_TRUE(seen);
    // The 0.3 s of the rise plus 0.05 s, which is three frames at 1/60 s.
    EXPECT_LE(besideTheOldCount, 0.35f);
    EXPECT_EQ(counter->text, "2020");
    // The preference holds the 20 coins earned in this match, not the balance of 2020 that the
    // counter shows.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 20);
}

TEST_F(MatchEnd, NoCoinsWithoutPoints) {
    OfflineDeck();
    Match(0, 5);
    ASSERT_TRUE(RunToState(State::kExit));
    EXPECT_NE(arcade->StateTrace().find("92 93 95 102"), std::string::npos) << arcade->StateTrace();
    // The stored avatar is unchanged to the letter, so a 0:5 loss is not tallied either. State 94,
    // where the coins are paid, is missing from the trace.
    EXPECT_EQ(PlayerPrefs::GetString("user_avatar"), kAvatar);
}

TEST_F(MatchEnd, NoCoinsInTheItalianEdition) {
    OfflineDeck();
    // The edition object has to exist before the match reaches its end states, since it is what
    // turns the coins off.
    GameObject::Create("Edition")->AddComponent<KOTRIL_ITALIAN>()->_isItalian = true;
    Match(3, 2);
    ASSERT_TRUE(RunToState(State::kExit));
    EXPECT_NE(arcade->StateTrace().find("92 93 95 102"), std::string::npos) << arcade->StateTrace();
    // Even a 3:2 win leaves the tally at zero here, as it does when a match without points skips
    // the coins.
    EXPECT_EQ(Avatar("avatar_win"), "0");
}

TEST_F(MatchEnd, SkipWinInADungeonScoresFiveAndGivesUnplayedCardsTheLosersShare) {
    OfflineDeck();
    KOTRIL_GameData::DUNGEONMODE = true;
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    mission->_type = DungeonMissionType::kEasy;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    // The marks say that no round was decided. The list of victories filled by Match is emptied
    // next, because a match skipped at the start has none.
    Match(0, 0, std::vector<Result>(5, Result::kKnow));
    arcade->_victoriesCard.clear();
    // Match leaves the controller in the end states, so it is put back to where the skip buttons
    // are on offer.
    arcade->_state = State::kIdle;
    ASSERT_TRUE(driver->IsActive("Game/SkipAndWin"));
    LogCapture log;
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Game/SkipAndWin"));
    // The tap only asks for the skip. Moving on to the choice of cards is what lets the controller
    // act on it and hide both buttons.
    arcade->_state = State::kActionChooseCards;
    EXPECT_FALSE(driver->IsActive("Game/SkipAndWin"));
    EXPECT_FALSE(driver->IsActive("Game/SkipAndLose"));
    ASSERT_TRUE(RunToState(State::kExit));
    EXPECT_EQ(game->PointsLocal(), 5);
    EXPECT_EQ(game->PointsRemote(), 0);
    // The loser's 40 points are halved in a dungeon, which gives 20 for each of the five unplayed
    // cards, although the match counts as won 5:0.
    std::size_t losersShare = 0;
    for (const auto& line : log.Lines())
        losersShare += line.text.find(" gains 20 experience") != std::string::npos;
    EXPECT_EQ(losersShare, 5u);
    // The skipped match still counts as a beaten dungeon opponent.
    EXPECT_EQ(PlayerPrefs::GetInt("57dungeonAvversariSconfitti"), 1);
    ASSERT_TRUE(RunToScene("FakeDungeonGame"));
}

TEST_F(MatchEnd, LevelUpsInQuickSuccessionLeaveTheValuesAtTheirSize) {
    Match(3, 2);
    // Keeps the end states from running, so that nothing but the blinks below touches the card.
    arcade->_state = State::kIdle;
    auto* view = arcade->_playerCards[0]->GetComponent<KOTRIL_CardEntity>();
    // The value object appears some frames after the card is created, and its scale can be read
    // only then.
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(view->_objectPowerValue); }, 300));
    const Vector3 rest = view->_objectPowerValue->GetTransform().LocalScale();
    // Three blinks a few frames apart, as the experience bar's level-ups give them.
    for (int i = 0; i < 3; ++i) {
        // Eight frames are about 0.13 s, so a new blink can start while the last one is still
        // running. One that took the scale it finds as the size to return to would leave the value
        // enlarged.
        view->ResetParameterToCardParameter();
        driver->Step(8);
    }
    // A second and a half for the last blink to finish before the scale is compared.
    driver->Step(90);
    EXPECT_FLOAT_EQ(view->_objectPowerValue->GetTransform().LocalScale().x, rest.x);
    EXPECT_FLOAT_EQ(view->_objectPowerValue->GetTransform().LocalScale().y, rest.y);
}

// Outside a dungeon the handler must hide its button without recording a skip, or the match would
// be given up.
TEST_F(MatchEnd, SkipButtonsOutsideTheDungeonOnlyHide) {
    Match(0, 0);
    arcade->HandleGame_SkipAndLose();
    EXPECT_FALSE(arcade->_skipGameAndLose);
    EXPECT_FALSE(driver->IsActive("Game/SkipAndLose"));
}

}  // namespace
