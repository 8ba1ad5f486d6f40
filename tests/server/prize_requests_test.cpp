/*
 * Follows a prize card from the request to the event that reports it, online and offline. Online,
 * the tests look at the form sent, the line handed on and the error text, while the local deck
 * stays as it was. Offline, the card is drawn from the static lists of KOTRIL_GameData and added
 * to the stored deck, to userDeck in memory and to the player's deck. Those lists and userDeck are
 * shared state, so each offline test fills what it draws from before asking.
 */
#include "server_fixture.h"

namespace {

// Asks the protocol for the text of a code, so the expectations follow its wording instead of
// repeating it.
std::string E(int code) {
    return KOTRIL_ServerProtocol::ReturnStringError(code);
}

// Each entry has the 17 fields of a card without the id, which is put in front when the card is
// added: "@b@701..." becomes "@1@b@701..." in an empty deck.
const std::vector<std::string> kBlacks = {
    "@b@701@bkcs@p@bg@0@0@1@1@1@1@0@0@0@3@3@1", "@b@702@bkdb@p@bg@0@0@1@1@1@1@0@0@0@3@3@1",
    "@b@703@bkdp@p@bg@0@0@1@1@1@1@0@0@0@3@3@1", "@b@704@bkfz@p@bg@0@0@1@1@1@1@0@0@0@3@3@1"};

// The type is "bkcs" whatever the name, so ownership has to be counted by id_text. Counted by
// type, a deck of 701, 702 and 703 would lead to 702 instead of the expected 704.
std::string BlackCard(int id, const char* name) {
    return "<card id=\"" + std::to_string(id) + "\" grender=\"b\" id_text=\"" + name +
           "\" type=\"bkcs\" animal_png=\"p\" background_png=\"bg\" attack=\"0\" defense=\"0\" exp=\"1\" "
           "multi_exppet=\"1\" multi_expadult=\"1\" multi_expevolved=\"1\" att_max=\"0\" def_max=\"0\" "
           "exp_progress=\"0\" feeding_count_bread=\"3\" feeding_count_water=\"3\" digital=\"1\"/>";
}

std::string DeckOf(const std::string& cards, int count) {
    return "<result><deck><cards count=\"" + std::to_string(count) + "\">" + cards +
           "</cards></deck></result>";
}

class PrizeRequests : public ServerFixture {};

}  // namespace

TEST_F(PrizeRequests, OnlinePrizesSendTheirFormsAndDeliverTheServersLine) {
    LogOn(7);
    struct Case {
        std::function<void()> ask;
        std::string script, form, event;
    };
    // The five mission types shrink to two reward levels: easy, master and the filtered normal
    // mission send 2, hard and its filtered form send 3.
    const std::vector<Case> cases = {
        {[&] { control->Game_GetSpecialCard("7"); }, "deck_special.php", "user_id=7&version=1",
         "OnGameGetSpecialCard"},
        {[&] { control->Game_GetBlackCard("7"); }, "deck_black.php", "user_id=7&version=1",
         "OnGameGetBlackCard"},
        {[&] { control->Game_GetAnimalCard("7", DungeonMissionType::kEasy); }, "deck_animal.php",
         "user_id=7&version=1&level_reward=2", "OnGameGetAnimalCard"},
        {[&] { control->Game_GetAnimalCard("7", DungeonMissionType::kMaster); }, "deck_animal.php",
         "user_id=7&version=1&level_reward=2", "OnGameGetAnimalCard"},
        {[&] { control->Game_GetAnimalCard("7", DungeonMissionType::kNormalFilterCard); }, "deck_animal.php",
         "user_id=7&version=1&level_reward=2", "OnGameGetAnimalCard"},
        {[&] { control->Game_GetAnimalCard("7", DungeonMissionType::kHard); }, "deck_animal.php",
         "user_id=7&version=1&level_reward=3", "OnGameGetAnimalCard"},
        {[&] { control->Game_GetAnimalCard("7", DungeonMissionType::kHardFilterCard); }, "deck_animal.php",
         "user_id=7&version=1&level_reward=3", "OnGameGetAnimalCard"},
    };
    // The "1,5" with its decimal comma must reach the event exactly as sent; the line is passed on
    // as text, not parsed and rebuilt.
    const std::string line = "@12@s@4101@l1@sp@bg@0@0@1@1,5@1@1@0@0@0@0@0";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script + " " + c.form);
        events.clear();
        server->ClearRequests();
        server->Reply(Script(c.script), "<result><error id=\"0\"/><card value=\"" + line + "\"/></result>");
        c.ask();
        ASSERT_TRUE(RunUntilEvents(1));
        EXPECT_EQ(events, (std::vector<std::string>{c.event + "(" + line + ")"}));
        EXPECT_EQ(FormsTo(c.script), (std::vector<std::string>{c.form}));
    }
    // Online the server keeps the collection: nothing is added here.
    EXPECT_EQ(game->Player()->Deck().Count(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("user_deck"));
}

TEST_F(PrizeRequests, OnlinePrizeFailures) {
    struct Case {
        std::string reply;
        int status;
        std::string arg;
    };
    // An error code other than 0 wins even when a card comes with it. A card without an error
    // element is refused too, with an empty argument. Unreadable text gives a fixed message, and a
    // failed transfer gives the status line.
    const std::vector<Case> cases = {
        {"<result><error id=\"-120\"/><card value=\"@1\"/></result>", 200, E(-120)},
        {"<result><error id=\"-120\"/></result>", 200, E(-120)},
        {"<result><card value=\"@1\"/></result>", 200, ""},
        {"<x", 200, "Error special card"},
        {"", 500, "500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        events.clear();
        if (c.status == 200)
            server->Reply(Script("deck_special.php"), c.reply);
        else
            server->Fail(Script("deck_special.php"), c.status);
        control->Game_GetSpecialCard("7");
        ASSERT_TRUE(RunUntilEvents(1));
        EXPECT_EQ(events, (std::vector<std::string>{"OnGameGetSpecialCardError(" + c.arg + ")"}));
    }
}

TEST_F(PrizeRequests, OfflineBlackPrizeIsTheLeastOwnedEffect) {
    Offline();
    LogOn(1);
    KOTRIL_GameData::blackCards = kBlacks;
    KOTRIL_GameData::blackCards.push_back("");  // a list read from a text ending in a newline
    struct Case {
        std::string owned;
        int count;
        std::string expected;
    };
    // With nothing owned the tie goes to the first entry, 701. Owning 701 to 703 leaves 704 at
    // zero. With 701 owned twice and the others once, the first of the lowest is 702. The trailing
    // empty entry must not count as an unowned card.
    const std::vector<Case> cases = {
        {"", 0, "701"},
        {BlackCard(1, "701") + BlackCard(2, "702") + BlackCard(3, "703"), 3, "704"},
        {BlackCard(1, "701") + BlackCard(2, "702") + BlackCard(3, "703") + BlackCard(4, "704") +
             BlackCard(5, "701"),
         5, "702"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        events.clear();
        // Memory and preferences get the same text, so the outcome does not depend on which of
        // them is read.
        KOTRIL_GameData::userDeck = DeckOf(c.owned, c.count);
        PlayerPrefs::SetString("user_deck", KOTRIL_GameData::userDeck);
        control->Game_GetBlackCard("1");
        ASSERT_TRUE(RunUntilEvents(1));
        // The owned ids run from 1 to count without a gap, so the new card gets count + 1: with
        // three owned the line starts "@4@b@704".
        const std::string line = "@" + std::to_string(c.count + 1) + "@b@" + c.expected;
        ASSERT_EQ(events.at(0).rfind("OnGameGetBlackCard(" + line + "@", 0), 0u) << events[0];
        EXPECT_NE(PlayerPrefs::GetString("user_deck").find("count=\"" + std::to_string(c.count + 1) + "\""),
                  std::string::npos);
    }
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(PrizeRequests, OfflineCardAdditionNeverOverwritesTheStoredDeck) {
    Offline();
    LogOn(1);
    // After the empty entry and the comment are dropped one card remains, so the draw has a single
    // possible result.
    KOTRIL_GameData::specialCards = {"", "# comment", "@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0@1"};
    // Memory is empty: the addition reads the stored deck, as the deck load does.
    PlayerPrefs::SetString("user_deck", DeckOf(BlackCard(1, "701") + BlackCard(2, "702"), 2));
    control->Game_GetSpecialCard("1");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events,
              (std::vector<std::string>{"OnGameGetSpecialCard(@3@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0@1)"}));
    EXPECT_EQ(DumpStoredDeck(PlayerPrefs::GetString("user_deck")), "1:b:0 2:b:0 3:s:0 count=3");
    EXPECT_EQ(KOTRIL_GameData::userDeck, PlayerPrefs::GetString("user_deck"));
    // The player's deck in memory was not loaded here, so it holds just the new card, while the
    // stored text holds three.
    ASSERT_EQ(game->Player()->Deck().Count(), 1);
    EXPECT_EQ(game->Player()->Deck().get(0)->ID(), 3);

    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::string stored;
    };
    // Without a stored deck the prize is refused rather than starting a new deck with one card.
    // The short entry has 8 of the 17 fields, and the last list has nothing left once comments are
    // dropped.
    const std::vector<Case> cases = {
        {"no stored deck", {"@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0@1"}, ""},
        {"a short entry", {"@s@4101@l1@sp@bg@0@0@1"}, DeckOf("", 0)},
        {"nothing to draw", {"", "#only comments"}, DeckOf("", 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::specialCards = c.list;
        // An empty text stands for no stored deck, so the key is deleted instead of being set to
        // "".
        if (c.stored.empty())
            PlayerPrefs::DeleteKey("user_deck");
        else
            PlayerPrefs::SetString("user_deck", c.stored);
        control->Game_GetSpecialCard("1");
        ASSERT_TRUE(RunUntilEvents(1));
        ASSERT_EQ(events.at(0).rfind("OnGameGetSpecialCardError(", 0), 0u) << events[0];
        // A refused prize must leave both places alone: the preferences keep their text and the
        // deck in memory stays empty.
        EXPECT_EQ(PlayerPrefs::GetString("user_deck"), c.stored);
        EXPECT_TRUE(KOTRIL_GameData::userDeck.empty());
    }
}

TEST_F(PrizeRequests, OfflineAnimalPrizeDrawsFromTheMissionsList) {
    Offline();
    LogOn(1);
    // Each list holds one card whose picture field, c, r or s, names the list it came from, so the
    // drawn line reveals the list without depending on chance.
    KOTRIL_GameData::commonCards = {"@m@1@l@c@bg@1@1@1@1@1@1@1@1@0@0@0@1"};
    KOTRIL_GameData::rareCards = {"@m@2@l@r@bg@1@1@1@1@1@1@1@1@0@0@0@1"};
    KOTRIL_GameData::superRareCards = {"@m@3@l@s@bg@1@1@1@1@1@1@1@1@0@0@0@1"};
    KOTRIL_GameData::userDeck = DeckOf("", 0);
    // Offline, easy and master draw from the common list, both normal kinds from the rare one and
    // the filtered hard mission from the super rare one. This is finer than the online form, where
    // easy and the filtered normal mission send the same level.
    const std::vector<std::pair<DungeonMissionType, std::string>> cases = {
        {DungeonMissionType::kEasy, "@c@"},           {DungeonMissionType::kMaster, "@c@"},
        {DungeonMissionType::kNormal, "@r@"},         {DungeonMissionType::kNormalFilterCard, "@r@"},
        {DungeonMissionType::kHardFilterCard, "@s@"},
    };
    for (const auto& [type, picture] : cases) {
        events.clear();
        control->Game_GetAnimalCard("1", type);
        ASSERT_TRUE(RunUntilEvents(1));
        // The search text joins the type and the picture, for example "@l@c@", so a stray letter
        // elsewhere in the line cannot match.
        EXPECT_NE(events[0].find("@l" + picture), std::string::npos) << events[0];
    }
    // The deck is not reset between rounds, and a card drawn twice is added twice, so five prizes
    // make five cards.
    EXPECT_EQ(game->Player()->Deck().Count(), 5);
}
