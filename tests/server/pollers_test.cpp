// The challenge checks, the notification poller and the new-cards badge.
#include <algorithm>
#include <atomic>

#include "hall/sfide_scroll_list.h"
#include "platform/toolkit/sprite.h"
#include "server/check_challenge.h"
#include "server/check_new_cards.h"
#include "server/check_new_challenge.h"
#include "server/notifications.h"
#include "server_fixture.h"

namespace {

// Gives each poller test a quiet server by default, one reporting no challenge and no combat, and
// collects what the checks raise in the shared events list. Tests replace the reply when they need
// another answer.
class Pollers : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The poller keeps a static first instance. It is reset before and after each test, or a
        // leftover one would make the next test's poller the surplus copy.
        KOTRIL_Notifications::ResetForTests();
        server->Reply(Script("match_alert.php"),
                      R"(<result><challenge value="0"/><combat value="0"/></result>)");
        KOTRIL_CheckNewChallenge::OnPlayerHaveChallenge.Add(nullptr, &events,
                                                            [this] { events.push_back("have"); });
        KOTRIL_CheckNewChallenge::OnPlayerNoChallenge.Add(nullptr, &events,
                                                          [this] { events.push_back("no"); });
    }
    void TearDown() override {
        KOTRIL_Notifications::ResetForTests();
        ServerFixture::TearDown();
    }
    // A logged-on player whose deck load brought one card: what the challenge checks need.
    void LogOnWithDeck(int id) {
        // The log-on comes first because the card is added to the deck of the player it sets up.
        LogOn(id);
        game->Player()->Deck().AddCardFromString("@1@m@4001@l@bear@bg_land@12@9@1@1@1@1@20@16@0@0@0@1");
    }
    // Counts the requests of every component that asks match_alert.php, whichever sent them, since
    // the last ClearRequests.
    std::size_t Alerts() const { return server->RequestsTo(Script("match_alert.php")).size(); }
    // Steps simulated seconds, letting transfers run in between.
    void RunSeconds(float seconds) { Settle(static_cast<int>(seconds * 60)); }

    // Records "new" and "none", words different from the "have" and "no" of the other check, so a
    // test can tell which component answered.
    KOTRIL_CheckChallenge* AddCheckChallenge() {
        auto* c = GameObject::Create("CheckChallenge")->AddComponent<KOTRIL_CheckChallenge>();
        c->_onNewChallenge.AddListener([this] { events.push_back("new"); });
        c->_onNoChallenge.AddListener([this] { events.push_back("none"); });
        return c;
    }
};

TEST_F(Pollers, ChallengeCheckRunsEveryFiveSecondsForALoggedOnPlayer) {
    LogOnWithDeck(7);
    AddCheckChallenge();
    // 4.8 seconds are 288 steps, just short of the first check. Another 0.4 brings the total to
    // 5.2 and past the five-second mark, and the next 5 seconds take in the second check.
    RunSeconds(4.8f);
    EXPECT_EQ(Alerts(), 0u);
    RunSeconds(0.4f);
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(Alerts(), 1u);
    RunSeconds(5);
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(FormsTo("match_alert.php"),
              (std::vector<std::string>{"user_id=7&version=1", "user_id=7&version=1"}));
    EXPECT_EQ(events, (std::vector<std::string>{"none", "none"}));
}

TEST_F(Pollers, NothingIsSentWithoutAPlayerOrOffline) {
    // The first pass has no player at all. The second has one but is offline, so each condition is
    // shown to be enough to stop the requests.
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "no player");
        if (offline) {
            Offline();
            LogOn(7);
        }
        AddCheckChallenge();
        auto* badgeObject = GameObject::Create("NewChallenge");
        badgeObject->AddComponent<Sprite>();
        badgeObject->AddComponent<KOTRIL_CheckNewChallenge>()->Check();
        auto* cards = GameObject::Create("NewCards");
        auto* cardsBadge = cards->AddComponent<Sprite>();
        cards->AddComponent<KOTRIL_CheckNewCards>();
        GameObject::Create("Notifications")->AddComponent<KOTRIL_Notifications>();
        // Eleven seconds span two rounds of the five-second check and one of the ten-second
        // poller, so silence here is not just a matter of stopping too early.
        RunSeconds(11);
        EXPECT_TRUE(server->Requests().empty());
        EXPECT_FALSE(cardsBadge->rendererEnabled);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(Pollers, OnlyTheChallengeChecksWaitForTheDeck) {
    LogOn(7);  // no deck loaded yet
    server->Reply(Script("get_new_cards.php"), "<result/>");
    AddCheckChallenge();
    auto* badgeObject = GameObject::Create("NewChallenge");
    badgeObject->AddComponent<Sprite>();
    badgeObject->AddComponent<KOTRIL_CheckNewChallenge>()->Check();
    GameObject::Create("NewCards")->AddComponent<KOTRIL_CheckNewCards>();
    GameObject::Create("Notifications")->AddComponent<KOTRIL_Notifications>();
    RunSeconds(11);
    // The notification poller asked once; the challenge checks, every 5 s and on demand, never did.
    EXPECT_EQ(Alerts(), 1u);
    // The new-cards check needs a player but no deck, so its one request went out.
    EXPECT_EQ(server->RequestsTo(Script("get_new_cards.php")).size(), 1u);
    EXPECT_TRUE(events.empty());
    // One card is enough to make the deck count as loaded; the explicit check that follows is then
    // sent.
    game->Player()->Deck().AddCardFromString("@1@m@4001@l@bear@bg_land@12@9@1@1@1@1@20@16@0@0@0@1");
    badgeObject->GetComponent<KOTRIL_CheckNewChallenge>()->Check();
    // Counts "no" alone, because the five-second check may add its own "none" to the same list
    // meanwhile.
    ASSERT_TRUE(RunUntil([&] { return std::count(events.begin(), events.end(), "no") == 1; }));
}

TEST_F(Pollers, ChallengeAlertReplies) {
    LogOnWithDeck(3);
    struct Case {
        const char* reply;
        const char* list;   // what KOTRIL_CheckChallenge fires
        const char* event;  // what KOTRIL_CheckNewChallenge raises
        bool badge;         // its badge afterwards (shown before the check)
    };
    // Either number above zero is enough: combat 3 with challenge 0, or challenge 2 with no combat
    // element. An error element without either number counts as no challenge. Truncated text and a
    // foreign root raise nothing and leave the badge as it was.
    const Case cases[] = {
        {R"(<result><challenge value="0"/><combat value="3"/></result>)", "new", "have", true},
        {R"(<result><challenge value="2"/></result>)", "new", "have", true},
        {R"(<result><challenge value="0"/><combat value="0"/><message>hi</message></result>)", "none", "no",
         false},
        {"<result><error id=\"-1\"/></result>", "none", "no", false},
        {"<result><challenge", "", "", true},
        {R"(<other><challenge value="1"/></other>)", "", "", true},
    };
    auto* badgeObject = GameObject::Create("NewChallenge");
    auto* badge = badgeObject->AddComponent<Sprite>();
    auto* newChallenge = badgeObject->AddComponent<KOTRIL_CheckNewChallenge>();
    auto* check = AddCheckChallenge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server->Reply(Script("match_alert.php"), c.reply);
        // Starting with the badge shown gives both outcomes a meaning: false proves the check hid
        // it, and true in the last two rows proves that a bad reply did not touch it.
        badge->rendererEnabled = true;
        events.clear();
        server->ClearRequests();
        check->Check();
        newChallenge->Check();
        // Two requests mean that both checks have asked. The steps after that give their answers
        // time to be handled, which matters most for the rows that expect no event and so have
        // nothing to wait for.
        ASSERT_TRUE(RunUntil([&] { return Alerts() == 2; }));
        Settle(20);
        // The two checks run side by side: their answers come in either order.
        std::vector<std::string> expected;
        // Tests the first character of the text: the rows with an empty string expect no events at
        // all.
        if (*c.list) expected = {c.list, c.event};
        std::sort(expected.begin(), expected.end());
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, expected);
        EXPECT_EQ(badge->rendererEnabled, c.badge);
    }
    // The challenge list's exit asks again.
    server->ClearRequests();
    KOTRIL_SfideScrollList::OnExitForm.Raise();
    EXPECT_TRUE(RunUntil([&] { return Alerts() == 1; }));
}

TEST_F(Pollers, ATransferErrorTravelsAsTheAlertError) {
    LogOnWithDeck(3);
    server->Fail(Script("match_alert.php"), 503);
    std::vector<std::string> errors;
    KOTRIL_ServerCallback::OnAlertError.Add(nullptr, &errors, [&](std::string e) { errors.push_back(e); });
    AddCheckChallenge()->Check();
    // Waits on the error list itself, because a failed transfer raises neither of the challenge
    // events.
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, (std::vector<std::string>{"503 Service Unavailable"}));
}

TEST_F(Pollers, TheNotificationPollerKeepsTheFirstCopyAndAsksEveryTenSeconds) {
    LogOn(5);
    server->Reply(Script("match_alert.php"), R"(<result><combat value="1"/></result>)");
    auto* first = GameObject::Create("First")->AddComponent<KOTRIL_Notifications>();
    GameObject::Create("Second")->AddComponent<KOTRIL_Notifications>();
    // One step lets the surplus copy remove itself; the instance must still be the one created
    // first.
    driver->Step(1);
    EXPECT_FALSE(driver->Exists("Second"));
    EXPECT_EQ(KOTRIL_Notifications::Instance().Get(), first);
    // With the single step above this comes to 589 steps, a little over 9.8 seconds and still
    // short of the ten-second interval.
    RunSeconds(9.8f);
    EXPECT_EQ(Alerts(), 0u);
    ASSERT_TRUE(RunUntil([&] { return first->ChallengeOrCombat(); }));
    EXPECT_EQ(Alerts(), 1u);
    // A malformed reply leaves the flag cleared; the next pass goes on.
    server->Reply(Script("match_alert.php"), "not xml");
    // The limit of 1200 steps is about 20 seconds, twice the interval, so the next request fits in
    // with room to spare.
    ASSERT_TRUE(RunUntil([&] { return Alerts() == 2; }, 1200));
    Settle(20);
    // The flag was true from the earlier combat reply, so false here shows that each pass clears
    // it before the answer is read.
    EXPECT_FALSE(first->ChallengeOrCombat());
    // A failed transfer must not end the loop either; the next request, the fourth, brings the
    // flag back.
    server->Fail(Script("match_alert.php"), 500);
    ASSERT_TRUE(RunUntil([&] { return Alerts() == 3; }, 1200));
    server->Reply(Script("match_alert.php"), R"(<result><challenge value="1"/></result>)");
    ASSERT_TRUE(RunUntil([&] { return first->ChallengeOrCombat(); }, 1200));
    // Without a player the loop ends for good.
    game->Player()->Properties(nullptr);
    // 25 seconds would hold two more rounds, so a count still at 4 means the loop has stopped and
    // is not merely waiting.
    RunSeconds(25);
    EXPECT_EQ(Alerts(), 4u);
}

TEST_F(Pollers, NewCardsBadge) {
    LogOn(9);
    struct Case {
        const char* reply;
        int status;
        bool badge;
    };
    // Status and body are set separately for the sake of the last row: its body lists a card, yet
    // the 500 keeps the badge hidden. The error, truncated and empty replies hide it as well.
    const Case cases[] = {
        {"<result><card_id>4</card_id><card_id>5</card_id></result>", 200, true},
        {"<result><message>none</message><error id=\"-3\"/></result>", 200, false},
        {"<result><card_id>4</card_id", 200, false},
        {"", 200, false},
        {"<result><card_id>4</card_id></result>", 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The row is captured by value, so the handler does not depend on the loop variable it was
        // made from.
        server->Handle(Script("get_new_cards.php"), [c](const FakeRequest&) {
            return FakeResponse{c.status, c.reply};
        });
        server->ClearRequests();
        // The component asks by itself after it is added, without a call to Check, so each row
        // needs a new object.
        auto* o = GameObject::Create("NewCards");
        auto* badge = o->AddComponent<Sprite>();
        o->AddComponent<KOTRIL_CheckNewCards>();
        ASSERT_TRUE(RunUntil([&] { return server->RequestsTo(Script("get_new_cards.php")).size() == 1; }));
        Settle(20);
        EXPECT_EQ(badge->rendererEnabled, c.badge);
        EXPECT_EQ(FormsTo("get_new_cards.php"), (std::vector<std::string>{"user_id=9"}));
        // Removes this row's object and steps once so that the removal takes effect before the
        // next row creates its own.
        Object::Destroy(o);
        driver->Step(1);
    }
}

}  // namespace
