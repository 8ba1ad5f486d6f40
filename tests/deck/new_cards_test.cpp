// New-card marks: the list asks the fake server which cards are new when it opens and clears the marks
// when it is switched off; offline, or without a player, nothing is sent.
#include "deck_fixture.h"
#include "foundation/urls.h"
#include "platform/net/http.h"
#include "support/fake_server.h"

namespace {

// Runs the deck screen against a fake HTTPS server inside the test, then compares the requests
// that server recorded with the marks on the screen's items. SetUp points the HTTP client and the
// URL origin at the server, and the tests stage a reply to the get request before OpenOnline,
// because opening the screen is what asks. Pump alternates network polling with engine frames, so
// a reply can arrive and the screen can act on it.
class NewCardsTest : public DeckFixture {
protected:
    void SetUp() override {
        DeckFixture::SetUp();
        server = std::make_unique<FakeServer>(FakeServer::kHttps);
        Http::SetTrustedCaFile(FakeServer::CaFile());
        std::string origin = server->BaseUrl();
        // BaseUrl's last character is dropped because the script paths below bring their own
        // leading slash.
        origin.pop_back();
        ASSERT_TRUE(KOTRIL_Urls::SetOrigin(origin));
        server->Reply(kReset, "<result/>");
    }
    void TearDown() override {
        // The screen goes first, while the server can still answer it, and HTTP stops before the
        // server is destroyed. The CA file and the origin are static settings, so they are put
        // back for later tests.
        DeckFixture::TearDown();
        Http::Shutdown();
        Http::SetTrustedCaFile("");
        server.reset();
        KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
    }
    void OpenOnline(bool offline = false, int playerId = 1) {
        KOTRIL_GameData::OFFLINE = offline;
        Settings s;
        s.lines = {Line(12, "m", "l", 9, 9), Line(7, "m", "l", 8, 8), Line(0, "m", "l", 7, 7)};
        s.playerId = playerId;
        Open(s, false);
        // Set again after Open, so the wanted value holds during the pumped frames whatever Open
        // left in the flag.
        KOTRIL_GameData::OFFLINE = offline;
        ASSERT_TRUE(Pump([this] { return deck && deck->_filter != KOTRIL_DeckController::kNone; }));
    }
    bool Pump(const std::function<bool()>& cond, int frames = 1500) {
        for (int i = 0; i < frames; ++i) {
            if (cond()) return true;
            Http::WaitAndPoll(5);
            driver->Step(1);
        }
        // The last round's frame may have met the condition, so it is tested once more.
        return cond();
    }
    std::vector<int> Marked() const {
        std::vector<int> ids;
        for (const auto& item : deck->_allItems)
            if (item._new) ids.push_back(item._properties->ID());
        return ids;
    }

    static constexpr const char* kGet = "/qv/scripts/get_new_cards.php";
    static constexpr const char* kReset = "/qv/scripts/reset_new_cards.php";
    std::unique_ptr<FakeServer> server;
};

TEST_F(NewCardsTest, TheServerMarksCardsAndTheMarksAreClearedWhenTheScreenIsSwitchedOff) {
    // The second element has no value. Card 0 is in the list, so reading the gap as 0 would show
    // up as a wrong mark.
    server->Reply(kGet, R"(<result><card_id value="12"/><card_id/></result>)");
    OpenOnline();
    ASSERT_EQ(server->RequestsTo(kGet).size(), 1u);
    EXPECT_EQ(server->RequestsTo(kGet)[0].Field("user_id").value_or(""), "1");
    EXPECT_EQ(deck->_newcards, std::vector<int>({12}));
    EXPECT_EQ(Marked(), std::vector<int>({12}));  // not card 0 for the empty element
    EXPECT_EQ(ListIds(), std::vector<int>({12, 7, 0}));
    driver->Step(30);
    GameObject* mark = CardOf(12)->GetComponent<KOTRIL_CardEntity>()->ObjectNew();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->ActiveSelf());

    // Opening alone must not clear the marks; otherwise the wait below would prove nothing about
    // switching off.
    EXPECT_TRUE(server->RequestsTo(kReset).empty());
    deck->Enabled(false);
    ASSERT_TRUE(Pump([this] { return !server->RequestsTo(kReset).empty(); }));
    EXPECT_EQ(server->RequestsTo(kReset)[0].Field("user_id").value_or(""), "1");
}

TEST_F(NewCardsTest, ClosingTheScreenStillClearsTheMarks) {
    server->Reply(kGet, R"(<result><card_id value="12"/></result>)");
    OpenOnline();
    Object::Destroy(deck->GetGameObject());
    deck = nullptr;
    driver->Step(1);
    ASSERT_TRUE(Pump([this] { return !server->RequestsTo(kReset).empty(); }));
    EXPECT_EQ(server->RequestsTo(kReset)[0].Field("user_id").value_or(""), "1");
    // Gives running requests up to 200 rounds to finish before teardown; running out of rounds is
    // not a failure.
    Pump([] { return Http::RunningCount() == 0; }, 200);
}

TEST_F(NewCardsTest, ABadReplyMarksNothingAndTheScreenWorks) {
    const struct {
        const char* name;
        std::string reply;
        int status;
        std::vector<int> marked;
    } cases[] = {
        {"no result element", R"(<other><card_id value="12"/></other>)", 200, {}},
        {"not XML", "Fatal error in line 3", 200, {}},
        {"values that are not numbers",
         R"(<result><card_id value="x"/><card_id value="7"/></result>)",
         200,
         {7}},
        {"an error code, then the ids", R"(<result><error id="-3"/><card_id value="7"/></result>)", 200, {7}},
        {"a server failure", "", 500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.status == 200)
            server->Reply(kGet, c.reply);
        else
            server->Fail(kGet, c.status);
        OpenOnline();
        EXPECT_EQ(Marked(), c.marked);
        // All three cards stay listed in each case: a bad reply costs only marks.
        EXPECT_EQ(ListIds().size(), 3u);
    }
}

TEST_F(NewCardsTest, OfflineOrWithoutAPlayerNothingIsSent) {
    server->Reply(kGet, R"(<result><card_id value="12"/></result>)");
    // Each pair breaks one condition only, so either must be enough to stop the requests.
    for (const auto& [offline, id] : {std::pair{true, 1}, std::pair{false, -1}}) {
        SCOPED_TRACE(offline ? "offline" : "player -1");
        OpenOnline(offline, id);
        deck->Enabled(false);
        // An absence cannot be waited for, so twenty rounds give an unwanted request time to reach
        // the server.
        for (int i = 0; i < 20; ++i) {
            Http::WaitAndPoll(2);
            driver->Step(1);
        }
        EXPECT_TRUE(Marked().empty());
    }
    EXPECT_TRUE(server->RequestsTo(kGet).empty());
    EXPECT_TRUE(server->RequestsTo(kReset).empty());
}

}  // namespace
