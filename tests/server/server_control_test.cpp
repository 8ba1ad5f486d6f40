/*
 * Drives the dispatcher and the player's deck against the loopback server of ServerFixture. A
 * typical test sets the mode or a scripted reply, starts an action, runs frames, and then compares
 * the recorded events, the form fields the server received and the deck. Actions take several
 * frames to finish, so their results are read only after RunUntil, RunUntilEvents or Settle.
 */
#include "foundation/file.h"
#include "server/game_version.h"
#include "server/request.h"
#include "server_fixture.h"

namespace {

class ServerControl : public ServerFixture {};

}  // namespace

TEST_F(ServerControl, SecondDispatcherRemovesItself) {
    auto* second = GameObject::Create("Second");
    auto* copy = second->AddComponent<KOTRIL_ServerControl>();
    EXPECT_EQ(KOTRIL_ServerControl::Instance(), control);
    // The copy can still be read until the frame ends; its card catalogue is empty.
    EXPECT_EQ(copy->DeckServer().Count(), 0);
    // One frame removes the whole game object, not just the extra component.
    driver->Step(1);
    EXPECT_FALSE(driver->Exists("Second"));
    EXPECT_EQ(KOTRIL_ServerControl::Instance(), control);
    // The catalogue holds the seven black effects.
    EXPECT_EQ(control->DeckServer().CardsBlack().size(), 7u);
    EXPECT_GE(control->DeckServer().CardsSpecials().size(), 5u);
}

TEST_F(ServerControl, TheDecksOwnSavesGoThroughTheDispatcher) {
    LogOn(7);
    server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
    auto& deck = game->Player()->Deck();
    deck.CreateDeck(
        "@1@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n@2@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0\n");
    // No card has id 9, so only card 2 is sent and the count is 1, although two ids were given.
    deck.Save(std::vector<int>{2, 9});
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(FormsTo("deck_update.php"),
              (std::vector<std::string>{"user_id=7&count=1&cards=@2@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0"}));

    // Removing an id no animal has removes nothing but still saves online.
    server->ClearRequests();
    server->Reply(Script("deck_update.php"), "<result><update count=\"2\"/></result>");
    deck.RemoveCardFromDeck(2);
    // The events were not cleared, so the second save shows as event number two.
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(deck.Count(), 2);
    EXPECT_EQ(FormsTo("deck_update.php").size(), 1u);
}

TEST_F(ServerControl, OfflineSpecialRemovalTakesTheCardOutOfTheStoredDeck) {
    Offline();
    // The stored deck and the deck in memory hold the same three ids, so the removal can be
    // checked in both.
    KOTRIL_GameData::userDeck = DeckXml({"1:m:l", "2:s:l1", "3:f:w"});
    auto& deck = game->Player()->Deck();
    deck.CreateDeck(
        "@1@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n@2@s@4101@l1@sp@bg@0@0@1@1@1@1@0@0@0@0@0\n"
        "@3@f@4001@w@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n");
    deck.RemoveSpecialCardFromDeck(2);
    Settle(5);
    EXPECT_EQ(deck.Count(), 2);
    // Card 2 is gone from the stored text too, and its count attribute went down from 3 to 2.
    EXPECT_EQ(DumpStoredDeck(KOTRIL_GameData::userDeck), "1:m:10 3:f:10 count=2");
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(ServerControl, RegistrationQuestionTravelsAsItsPosition) {
    server->Reply(Script("register.php"), "<result><error id=\"-5\"/></result>");
    // Questions count from 0 in the call and from 1 in the form, so 0 is sent as 1 and 4 as 5.
    for (int question : {0, 4}) {
        control->User_Register("u", "p", question, "a");
        // Waiting for each form before the next registration keeps them in order: one after
        // question 0, two after question 4.
        ASSERT_TRUE(RunUntil(
            [&] { return FormsTo("register.php").size() == static_cast<std::size_t>(question ? 2 : 1); }));
    }
    const auto forms = FormsTo("register.php");
    EXPECT_EQ(forms.at(0), "username=u&password=p&secret_question=1&secret_answer=a&version=1");
    EXPECT_EQ(forms.at(1), "username=u&password=p&secret_question=5&secret_answer=a&version=1");
}

TEST_F(ServerControl, VersionFieldAlwaysUsesAPoint) {
    EXPECT_EQ(KOTRIL_Request::VersionText(1.0f), "1");
    EXPECT_EQ(KOTRIL_Request::VersionText(1.2f), "1.2");
    // Rounded here to six decimals: the float is about 2.1234567.
    EXPECT_EQ(KOTRIL_Request::VersionText(2.123456789f), "2.123457");
    // Without an argument the version comes from the game: "1" while no version component exists,
    // and "1.2" once one has run a frame.
    EXPECT_EQ(KOTRIL_Request::VersionText(), "1");
    GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
    driver->Step(1);
    EXPECT_EQ(KOTRIL_Request::VersionText(), "1.2");
}

TEST_F(ServerControl, BlackDeckRecordReplacesTheDeck) {
    LogOn(7);
    auto& deck = game->Player()->Deck();
    struct Case {
        std::string lines;
        std::vector<std::string> events;
    };
    // The record with only an animal raises no event. The one that also holds a black card raises
    // OnLoadedDeck with the id passed to the load.
    const std::vector<Case> cases = {
        {"@1@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n", {}},
        {"@1@m@4001@l@bear@bg@10@8@1@1@1@1@20@16@0@0@0\n@2@b@4201@bkcs@p@bg@0@0@1@1@1@1@0@0@0@3@3\n",
         {"OnLoadedDeck(42)"}},
    };
    for (const auto& c : cases) {
        events.clear();
        auto file = Util_File::OpenWrite("black_cards.bin", 1024);
        file->Write(c.lines);
        file->Close(true, false);
        control->Deck_LoadBlack("42");
        Settle(5);
        EXPECT_EQ(events, c.events);
        // The text equals the record alone, so a load replaces the deck: the second case ends with
        // two cards, not three.
        EXPECT_EQ(deck.ToString(), c.lines);
    }
    // A cut record leaves the deck as it was.
    PlayerPrefs::SetString("black_cards.bin", "AAAA");
    control->Deck_LoadBlack("42");
    Settle(5);
    // These are the two cards of the second case.
    EXPECT_EQ(deck.Count(), 2);
}
