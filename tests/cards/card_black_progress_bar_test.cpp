// The black-card progress bar: its counter from the server or the stored value, its label and its slides.
#include "cards/card_black_progress_bar.h"

#include "../server/server_fixture.h"
#include "core/model/game_properties.h"
#include "foundation/tween_move.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_ping_www.h"

namespace {

// Checks the black-card progress bar against a fake server and against stored preferences. SetUp
// fixes the divisor at 10, so a counter of 7 must give a fill of 0.7 and the label "7/10". Online,
// the bar holds back its request until the connection monitor has reached the server; offline it
// takes the counter from PlayerPrefs. The label is empty until the counter has been read, which is
// what the tests wait for. The slide test then follows the showing, shown and done states through
// timed runs.
class BlackCardBar : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The monitor's state belongs to the class and outlives a test, so it is cleared both here
        // and in TearDown; otherwise a server reached in one test would let the next bar ask at
        // once.
        KOTRIL_ServerPingWWW::ResetForTests();
        tuning = GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();
        tuning->ReadText("[CONFIG]\nBLACK_CARD_EVERY=10\n");
        // The reply the connection check needs before the monitor counts the server as reached.
        server->Reply(Script("test_connection.php"), "ok");
    }
    void TearDown() override {
        KOTRIL_ServerPingWWW::ResetForTests();
        ServerFixture::TearDown();
    }
    KOTRIL_CardBlackProgressBar* MakeBar() {
        GameObject* o = Instantiate(KOTRIL_CardBlackProgressBar::BarTemplate(), nullptr);
        return o->GetComponent<KOTRIL_CardBlackProgressBar>();
    }
    std::string Label(KOTRIL_CardBlackProgressBar* bar) {
        return bar->GetGameObject()->Find("Label")->GetComponent<TextMesh>()->Text();
    }
    // Offline the tuning values reload from the built-in text when they start.
    void OfflineTuning() {
        Offline();
        // Has to come after Offline, or the built-in text could replace the 10 that the expected
        // labels rest on.
        tuning->ReadText("[CONFIG]\nBLACK_CARD_EVERY=10\n");
    }
    float Fill(KOTRIL_CardBlackProgressBar* bar) { return bar->GetComponent<ProgressBar>()->Value(); }
    bool Read(KOTRIL_CardBlackProgressBar* bar) {
        // An empty label means the counter is not in yet. A counter of 0 gives "0/10", so a failed
        // read ends the wait as well.
        return RunUntil([&] { return Label(bar) != ""; }, 2000);
    }
    // Set in SetUp and kept so that OfflineTuning can read the text into the same component again.
    KOTRIL_GameProperties* tuning = nullptr;
};

TEST_F(BlackCardBar, OnlineItWaitsForTheServerThenShowsTheCounterReply) {
    LogOn(4);
    struct Case {
        const char* reply;
        int status;
        float fill;
        const char* label;
    };
    // The fill is the counter over 10, held at 1, while the label keeps the real number: 12 gives
    // 1 and "12/10". White space around the number is accepted, but "12 cards" is not a number and
    // counts as 0, and a 500 reply counts as 0 even though its body is a good "7".
    const Case cases[] = {
        {"7", 200, 0.7f, "7/10"},     {"12\n", 200, 1, "12/10"},     {" 10 ", 200, 1, "10/10"},
        {"12 cards", 200, 0, "0/10"}, {"<result/>", 200, 0, "0/10"}, {"7", 500, 0, "0/10"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Captures the row by value, because the handler is called later and stays registered
        // after this pass of the loop.
        server->Handle(Script("blackcard_counter_get.php"), [c](const FakeRequest&) {
            return FakeResponse{c.status, c.reply};
        });
        // Drops the requests of the earlier rows so that the form check below sees this bar's
        // single request.
        server->ClearRequests();
        auto* bar = MakeBar();
        // The wait can be seen in the first row only: once the monitor has reached the server,
        // later bars ask without it.
        if (first) {
            // Nothing is asked until the monitor has reached the server once.
            Settle(30);
            EXPECT_TRUE(server->RequestsTo(Script("blackcard_counter_get.php")).empty());
            GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPingWWW>();
            first = false;
        }
        ASSERT_TRUE(Read(bar));
        EXPECT_FLOAT_EQ(Fill(bar), c.fill);
        EXPECT_EQ(Label(bar), c.label);
        EXPECT_EQ(bar->IsFull(), c.fill >= 1);
        EXPECT_EQ(FormsTo("blackcard_counter_get.php"), (std::vector<std::string>{"user_id=4"}));
        EXPECT_FALSE(bar->GetGameObject()->Find("Icon01")->ActiveSelf());
        Object::Destroy(bar->GetGameObject());
        driver->Step(1);
    }
}

TEST_F(BlackCardBar, OfflineItReadsTheStoredCounter) {
    OfflineTuning();
    auto* empty = MakeBar();
    ASSERT_TRUE(Read(empty));
    // No counter has been stored yet, and a missing value reads as 0.
    EXPECT_EQ(Label(empty), "0/10");
    EXPECT_FLOAT_EQ(Fill(empty), 0);

    PlayerPrefs::SetInt("blackCard", 10);
    // A second bar is made to read the value just stored; the first has already taken its counter.
    auto* full = MakeBar();
    ASSERT_TRUE(Read(full));
    EXPECT_EQ(Label(full), "10/10");
    EXPECT_TRUE(full->IsFull());
    EXPECT_TRUE(server->Requests().empty());

    // Screens run the fill down after a prize; the label follows a frame behind.
    full->Value(0.55f);
    // Setting the fill changes the counter too: 0.55 of 10 is 5.5. The label cuts that to "5", and
    // the bar is no longer full.
    EXPECT_FLOAT_EQ(full->Counter(), 5.5f);
    EXPECT_FALSE(full->IsFull());
    driver->Step(2);
    EXPECT_EQ(Label(full), "5/10");
}

TEST_F(BlackCardBar, SlidesInAndOutInASecond) {
    // Plain Offline is enough here, as no check below depends on the divisor.
    Offline();
    auto* bar = MakeBar();
    driver->Step(1);
    EXPECT_TRUE(bar->IsDone());
    bar->ShowBar();
    // IsShowing turns true with the call, while IsShowed waits for the slide to end, at about 1
    // after the 0.5 and 0.55 runs.
    EXPECT_TRUE(bar->IsShowing());
    driver->RunFor(0.5f);
    EXPECT_FALSE(bar->IsShowed());
    EXPECT_FALSE(bar->IsDone());  // halfway through the slide
    driver->RunFor(0.55f);
    EXPECT_TRUE(bar->IsShowed());
    EXPECT_TRUE(bar->IsDone());
    EXPECT_FLOAT_EQ(bar->GetTransform().LocalPosition().x, -1.87f);
    bar->HideBar();
    driver->RunFor(0.9f);
    // While sliding out the bar still counts as both showing and shown; the two flags drop
    // together when the slide ends.
    EXPECT_TRUE(bar->IsShowing());
    EXPECT_TRUE(bar->IsShowed());
    EXPECT_FALSE(bar->IsDone());
    driver->RunFor(0.15f);
    EXPECT_FALSE(bar->IsShowing());
    EXPECT_FALSE(bar->IsShowed());
    EXPECT_FLOAT_EQ(bar->GetTransform().LocalPosition().x, 1);

    bar->ShowHideBar();
    // ShowHideBar slides in, holds and slides out by itself. At 3.5 the bar is up but not done, so
    // code waiting on IsDone waits for the whole round, which is over by 5.1.
    driver->RunFor(3.5f);
    EXPECT_TRUE(bar->IsShowed());
    EXPECT_FALSE(bar->IsDone());  // shown, and the slide out still to come
    driver->RunFor(1.6f);
    EXPECT_FALSE(bar->IsShowing());
    EXPECT_TRUE(bar->IsDone());

    // A move tween kept on the bar counts only while it runs.
    auto* tween = bar->GetGameObject()->AddComponent<Util_TweenMoveX>();
    // The tween component stays on the object, so its presence alone must not make the bar busy;
    // IsDone follows its enabled flag.
    tween->SetEnabled(false);
    EXPECT_TRUE(bar->IsDone());
    tween->SetEnabled(true);
    EXPECT_FALSE(bar->IsDone());
}

}  // namespace
