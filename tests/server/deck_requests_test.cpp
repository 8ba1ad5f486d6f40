/*
 * Checks how a deck is loaded and saved, online through the server scripts and offline through
 * PlayerPrefs and the copy in KOTRIL_GameData::userDeck. A test sets the reply or the stored deck,
 * calls the control, runs frames until the expected events arrive, then compares the event texts,
 * the posted forms and the stored values. Online saves that fail in transport go into a numbered
 * queue in PlayerPrefs, which KOTRIL_SafeSaveCards::Restore sends again for the logged-on player.
 * Online requests need LogOn first, since the user id in the form comes from there.
 */
#include <algorithm>

#include "server/safe_save_cards.h"
#include "server_fixture.h"

namespace {

class DeckRequests : public ServerFixture {
protected:
    // Each id is followed by a space, the last one too, so cards 3 and 5 give "3 5 " and an empty
    // deck gives an empty string.
    std::string DeckIds() {
        std::string ids;
        for (const auto& card : game->Player()->Deck().Cards()) ids += std::to_string(card->ID()) + " ";
        return ids;
    }
};

// Three cards as the game writes them, one to a line. The first holds the value 1,5 with a decimal
// comma, which must not be mistaken for the comma that joins the lines in the form.
const std::string kThreeLines =
    "@1@m@4001@l@bear@bg@10@8@1@1,5@1@1@20@16@0@0@0\n@2@f@4002@w@frog@bg@9@8@1@1@1@1@20@16@0@0@0\n"
    "@3@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0\n";

}  // namespace

TEST_F(DeckRequests, OnlineLoadBuildsThePlayersDeck) {
    LogOn(7);
    std::string reply = DeckXml({"3:m:l", "5:s:l1"});
    // The flag is placed before the cards element, and the player must still report it once the
    // deck is built.
    reply.insert(reply.find("<cards"), "<incompatible_cards value=\"TRUE\"/>");
    server->Reply(Script("deck.php"), reply);
    control->Deck_Load("7");
    // Deck_Load only starts the request; the flag stays false until the answer has been handled.
    EXPECT_FALSE(control->IsDeckLoaded());
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"OnLoadedDeck(7)"}));
    EXPECT_EQ(FormsTo("deck.php"), (std::vector<std::string>{"user_id=7&version=1"}));
    EXPECT_EQ(DeckIds(), "3 5 ");
    EXPECT_TRUE(game->Player()->TheAreIncompatibleCard());
    // OnLoadedDeck is raised before the flag turns true, so the flag needs a wait of its own after
    // the event.
    ASSERT_TRUE(RunUntil([&] { return control->IsDeckLoaded(); }));

    // An empty collection is still a loaded deck; listeners see the load as running.
    bool loadedInHandler = true;
    KOTRIL_ServerCallback::OnLoadedDeck.Add(nullptr, &loadedInHandler,
                                            [&](std::string) { loadedInHandler = control->IsDeckLoaded(); });
    server->Reply(Script("deck.php"), DeckXml({}));
    events.clear();
    control->Deck_Load("7");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"OnLoadedDeck(7)"}));
    EXPECT_EQ(game->Player()->Deck().Count(), 0);
    EXPECT_FALSE(loadedInHandler);
}

TEST_F(DeckRequests, OnlineLoadFailuresTravelOnLoginError) {
    LogOn(7);
    struct Case {
        std::string reply;
        int status;
        std::string event;
    };
    // An error code from the script and a reply that is no XML give the same fixed text, while a
    // transport failure passes on the status line.
    const std::vector<Case> cases = {
        {"<result><error id=\"-2\"/></result>", 200,
         "OnLoginError(Error (__deckLoad)! Contact server administrator!)"},
        {"garbage", 200, "OnLoginError(Error (__deckLoad)! Contact server administrator!)"},
        {"", 404, "OnLoginError(404 Not Found)"},
    };
    for (const auto& c : cases) {
        events.clear();
        if (c.status == 200)
            server->Reply(Script("deck.php"), c.reply);
        else
            server->Fail(Script("deck.php"), c.status);
        control->Deck_Load("7");
        // A failed load also ends with the loaded flag set, so code that waits for the flag does
        // not wait for ever.
        ASSERT_TRUE(RunUntil([&] { return control->IsDeckLoaded() && !events.empty(); }));
        EXPECT_EQ(events, (std::vector<std::string>{c.event}));
    }
}

// The deck, or its failure, that comes back after the player has logged out is nobody's: no deck is
// built, and no login error sends the hall to the login dialog.
TEST_F(DeckRequests, OnlineLoadAnsweredAfterTheLogoutIsDropped) {
    for (const int status : {200, 404}) {
        SCOPED_TRACE(status);
        LogOn(7);
        events.clear();
        if (status == 200)
            server->Reply(Script("deck.php"), DeckXml({"3:m:l", "5:s:l1"}));
        else
            server->Fail(Script("deck.php"), status);
        control->Deck_Load("7");
        game->Player()->Properties(nullptr);  // the logout
        ASSERT_TRUE(RunUntil([&] { return control->IsDeckLoaded(); }));
        EXPECT_TRUE(events.empty()) << events.front();
        // The requests are not cleared between the two rounds, so the total is 1 and then 2. This
        // shows that each round did send its request and that only the answer was dropped.
        EXPECT_EQ(FormsTo("deck.php").size(), status == 200 ? 1u : 2u);
    }
}

TEST_F(DeckRequests, OnlineSaveComparesTheServersCount) {
    LogOn(7);
    struct Case {
        std::string reply;
        std::string event;
    };
    // The server's count is compared with the three lines sent, and 2(3) in the message means 2
    // updated of 3. An error id decides before the count does: id 0 accepts a count of 2, and id
    // -3 refuses even a matching count of 3.
    const std::vector<Case> cases = {
        {"<result><update count=\"3\"/></result>", "OnSavedDeck()"},
        {"<result><update count=\"2\"/></result>", "OnSavedDeckError(Error, I have update 2(3))"},
        {"<result><error id=\"0\"/><update count=\"2\"/></result>", "OnSavedDeck()"},
        {"<result><error id=\"-3\"/></result>",
         "OnSavedDeckError(Error (__deckSave)! Contact server administrator!)"},
        {"<result><error id=\"-3\"/><update count=\"3\"/></result>",
         "OnSavedDeckError(Error (__deckSave)! Contact server administrator!)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        events.clear();
        server->ClearRequests();
        server->Reply(Script("deck_update.php"), c.reply);
        control->Deck_Save(kThreeLines);
        ASSERT_TRUE(RunUntilEvents(1));
        EXPECT_EQ(events, (std::vector<std::string>{c.event}));
        // Commas inside a line travel as points; lines are joined by commas.
        EXPECT_EQ(FormsTo("deck_update.php"),
                  (std::vector<std::string>{
                      "user_id=7&count=3&cards=@1@m@4001@l@bear@bg@10@8@1@1.5@1@1@20@16@0@0@0,"
                      "@2@f@4002@w@frog@bg@9@8@1@1@1@1@20@16@0@0@0,"
                      "@3@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0"}));
    }
    // A refusal is not queued for a later retry.
    EXPECT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count", 0), 0);
}

// Text with no card lines ends the save early in both modes, without a request and without an
// event.
TEST_F(DeckRequests, SaveOfOnlyNewlinesSendsNothing) {
    for (bool offline : {false, true}) {
        KOTRIL_GameData::OFFLINE = offline;
        control->Deck_Save("\n\n");
        Settle(10);
    }
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(DeckRequests, FailedSavesAreQueuedAndReplayedOnceInOrder) {
    LogOn(7);
    server->Fail(Script("deck_update.php"), 500);
    control->Deck_SaveCard("@1@m@a\n");
    // The first failure must arrive before the second save starts, or the order of the two queue
    // entries would not be fixed.
    ASSERT_TRUE(RunUntilEvents(1));
    control->Deck_SaveCard("@2@m@b\n");
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count"), 2);
    // An entry is the user id, a semicolon and the card text as it was passed in. The keys are
    // numbered from 0 up to the count.
    EXPECT_EQ(PlayerPrefs::GetString("KOTRIL_future_save_count_key0"), "7;@1@m@a\n");
    EXPECT_EQ(PlayerPrefs::GetString("KOTRIL_future_save_count_key1"), "7;@2@m@b\n");
    KOTRIL_SafeSaveCards::Save("9", "@5@m@c\n");  // another player's

    server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
    server->ClearRequests();
    events.clear();
    KOTRIL_SafeSaveCards::Restore();
    ASSERT_TRUE(RunUntilEvents(2));
    // The extra frames would bring to light a third event, if the other player's entry were sent
    // as well.
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"OnSavedDeck()", "OnSavedDeck()"}));
    // Both are sent in the frame of the replay; the server may see them in either order.
    auto forms = FormsTo("deck_update.php");
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ(forms,
              (std::vector<std::string>{"user_id=7&count=1&cards=@1@m@a", "user_id=7&count=1&cards=@2@m@b"}));
    // Only the other player's entry waits, renumbered from 0.
    EXPECT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("KOTRIL_future_save_count_key0"), "9;@5@m@c\n");
    EXPECT_FALSE(PlayerPrefs::HasKey("KOTRIL_future_save_count_key1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("KOTRIL_future_save_count_key2"));

    // A replay that fails again is queued once more by the save itself, not twice.
    server->Fail(Script("deck_update.php"), 500);
    LogOn(9);
    events.clear();
    KOTRIL_SafeSaveCards::Restore();
    ASSERT_TRUE(RunUntilEvents(1));
    // The failed save has queued its entry again by now. Had Restore kept the old entry too, the
    // count would be 2.
    Settle();
    EXPECT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("KOTRIL_future_save_count_key0"), "9;@5@m@c\n");
}

TEST_F(DeckRequests, ReplayWaitsForALoggedOnPlayer) {
    KOTRIL_SafeSaveCards::Save("7", "@1@m\n");
    // With nobody logged on, the replay leaves the queue as it is and sends nothing.
    KOTRIL_SafeSaveCards::Restore();
    Settle();
    EXPECT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count"), 1);
    EXPECT_TRUE(server->Requests().empty());
    // An entry without ";" is dropped at replay.
    LogOn(7);
    PlayerPrefs::SetString("KOTRIL_future_save_count_key0", "broken");
    KOTRIL_SafeSaveCards::Restore();
    Settle();
    // The default of -1 tells a stored count of 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count", -1), 0);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(DeckRequests, OfflineLoadSeedsAStarterDeckOnce) {
    Offline();
    LogOn(1);
    control->Deck_Load("1");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"OnLoadedDeck(1)"}));
    // The first offline load finds no deck, so it writes a starter deck to PlayerPrefs and keeps
    // the same text in memory.
    const std::string stored = PlayerPrefs::GetString("user_deck");
    EXPECT_NE(stored.find("<cards count="), std::string::npos);
    EXPECT_EQ(KOTRIL_GameData::userDeck, stored);
    EXPECT_GE(game->Player()->Deck().Count(), 9);
    EXPECT_EQ(DeckIds().substr(0, 6), "1 2 3 ");

    // Later loads of the same run read the copy in memory.
    KOTRIL_GameData::userDeck = DeckXml({"4:m:l"});
    events.clear();
    control->Deck_Load("1");
    ASSERT_TRUE(RunUntilEvents(1));
    // The copy in memory now holds only card 4 while PlayerPrefs still holds the starter deck, so
    // this id shows which of the two was read.
    EXPECT_EQ(DeckIds(), "4 ");
    EXPECT_EQ(PlayerPrefs::GetString("user_deck"), stored);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(DeckRequests, OfflineSaveOverwritesCardsAndKeepsSpecials) {
    Offline();
    KOTRIL_GameData::userDeck = DeckXml({"1:m:l", "2:s:l1", "3:f:w"});
    // Cards 2 and 3 are in the deck and take their new values, with 7,5 stored as 7.5. Card 1 is
    // not in the text and keeps its 10. Card 9 is not in the deck and is not added, so the count
    // stays 3.
    control->Deck_Save("@2@s@4101@l1@sp@bg@7,5\n@3@f@4001@w@frog@bg@15\n@9@m@x@l@y@z@99\n");
    Settle(5);
    // An offline save raises no event, which is why the test runs a fixed number of frames instead
    // of waiting for one.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(DumpStoredDeck(KOTRIL_GameData::userDeck), "1:m:10 2:s:7.5 3:f:15 count=3");
    EXPECT_EQ(PlayerPrefs::GetString("user_deck"), KOTRIL_GameData::userDeck);
}

TEST_F(DeckRequests, OfflineSaveOfAnUnreadableDeckWritesNothing) {
    Offline();
    // This deck has no cards element, so there is nothing to update. The save must leave the
    // stored text alone and must not fill the copy in memory.
    PlayerPrefs::SetString("user_deck", "<result><deck/></result>");
    control->Deck_Save("@1@m@a\n");
    Settle(5);
    EXPECT_EQ(PlayerPrefs::GetString("user_deck"), "<result><deck/></result>");
    EXPECT_TRUE(KOTRIL_GameData::userDeck.empty());
}
