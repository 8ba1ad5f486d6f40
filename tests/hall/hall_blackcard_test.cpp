// The hall's black-card counter: the peek button, the timed slide, and the prize of a full counter with its
// reset, on the fixed-step clock against the loopback server.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/black_card_prize.h"
#include "cards/card_black_progress_bar.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/screen_templates.h"
#include "core/tutorial.h"
#include "foundation/texts.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "platform/render/camera.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"
#include "server/server_ping_www.h"
#include "support/hall_support.h"

namespace {

using C = KOTRIL_MainMenuController;

// The card text that the fake deck_black.php hands out and that the late-card test raises by hand.
// The offline test lists the same text without its leading "@901".
constexpr const char* kPrize = "@901@b@4204@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1";
// Left unset, the prize screen is followed by the tutorial overlay and 1 is stored under this key.
// Set to 1 beforehand, the hall comes back without an overlay.
constexpr const char* kFirstPrize = "__tutorialGetFirstBlackCard";

// Fixture that scripts a full counter but builds no hall. Preferences, replies and offline mode
// have to be set before BuildHall, because the counter reads its value during that call. Present
// then starts the prize routine, which advances only as the driver steps the clock.
class HallBlackCard : public ServerFixture {
protected:
    // Also called by hand between the cases of NoCardNoReset, so whatever a case needs fresh has
    // to be made here and not in a member initialiser.
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        C::ResetStaticsForTests();
        KOTRIL_ServerPingWWW::ResetForTests();
        C::IsConnect = [] { return true; };
        tuning = GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();
        // With a threshold of 10 and a server counter of 10 the bar stands at 10 of 10, so IsFull
        // becomes true as soon as the reply is read.
        tuning->ReadText("[CONFIG]\nBLACK_CARD_EVERY=10\n");
        server->Reply(Script("test_connection.php"), "ok");
        server->Reply(Script("blackcard_counter_get.php"), "10");
        server->Reply(Script("blackcard_counter_reset.php"), "ok");
        server->Reply(Script("deck_black.php"),
                      std::string("<result><error id=\"0\"/><card value=\"") + kPrize + "\"/></result>");
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    // The statics outlive the fixture object, so they are reset here as well as in SetUp.
    // Otherwise a replaced hook such as IsConnect could reach the next test.
    void TearDown() override {
        C::ResetStaticsForTests();
        KOTRIL_ServerPingWWW::ResetForTests();
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    // The hall with its counter (read from the server, or offline from "blackCard"), prize screen and
    // overlay place; true once the counter has read its value.
    bool BuildHall() {
        // The ping component is added only online. The offline tests go on to check that the
        // server received no request at all.
        if (!KOTRIL_GameData::OFFLINE) GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPingWWW>();
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountObjects(root);
        // The account objects are used without the whole scene here, so the counter, prize screen
        // and overlay parent are wired into the hall by hand.
        GameObject* counter = Instantiate(KOTRIL_CardBlackProgressBar::BarTemplate(),
                                          GameObject::Create("BlackCardCounter", root));
        hall->_blackCardCounter =
            Ref<KOTRIL_CardBlackProgressBar>(counter->GetComponent<KOTRIL_CardBlackProgressBar>());
        hall->_blackCardsWin = Ref<KOTRIL_WinBlackCard>(KOTRIL_WinBlackCard::Build(root));
        hall->_tutorialLeftTemplate = ScreenTemplates::Tutorial();
        hall->_tutorialLeftParent = Ref<GameObject>(GameObject::Create("Overlays", root));
        return RunUntil([this] { return Counter()->IsFull(); }, 300);
    }
    // Dereferences the hall and its counter unchecked, so it may be used only once a hall with a
    // counter has been built.
    KOTRIL_CardBlackProgressBar* Counter() const { return hall->_blackCardCounter.Get(); }
    float Fill() const { return Counter()->GetComponent<ProgressBar>()->Value(); }
    // As the figure build does with a full counter.
    void Present() {
        // The bar has to be showing and the buttons off before the routine starts. The later
        // checks that ButtonsEnabled is true again mean something only because Disable ran here.
        Counter()->ShowBar();
        hall->Disable();
        hall->StartRoutine(C::__presentBlackCard(Ref<C>(hall)));
    }
    std::size_t Resets() const { return server->RequestsTo(Script("blackcard_counter_reset.php")).size(); }
    // Where a script's first request stands among all requests (npos when never asked).
    std::size_t Order(const std::string& script) const {
        // The index counts requests to every script, so two results can be compared to tell which
        // came first. npos is the largest size_t, so compare only after both scripts are known to
        // have been asked.
        const auto all = server->Requests();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].path == Script(script)) return i;
        return std::string::npos;
    }

    KOTRIL_GameProperties* tuning = nullptr;
    // Null until a test builds its hall. A test that repeats TearDown and SetUp must build again
    // before using it, since SetUp does not assign it.
    C* hall = nullptr;
};

TEST_F(HallBlackCard, TheDrainWaitsForTheBoxThenEmptiesTheBarInOneSecond) {
    LogOn(7);
    PlayerPrefs::SetInt(kFirstPrize, 1);
    ASSERT_TRUE(BuildHall());
    // Opened before Present, so the routine meets a box already on screen. Three seconds later the
    // bar must still be at 1 and the prize screen inactive.
    hall->ShowMessageBox(9, 10, 0);
    Present();
    driver->RunFor(3);
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_FALSE(hall->_blackCardsWin->GetGameObject()->ActiveSelf());
    hall->_messageBox->OK();
    std::vector<float> fills;
    // Stops at the first frame with an empty bar, or after 120 frames, two seconds, if the drain
    // never ends. Frames where the bar is still at 1 are not collected, so any wait before the
    // drain does not count towards its length.
    for (int i = 0; i < 120 && Fill() > 0; ++i) {
        driver->Step();
        if (Fill() < 1) fills.push_back(Fill());
    }
    ASSERT_FALSE(fills.empty());
    EXPECT_FLOAT_EQ(fills.back(), 0);
    // Read backwards the values must rise, which means the bar never refills on the way: 0.9, 0.5,
    // 0 reads as 0, 0.5, 0.9. Equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(fills.rbegin(), fills.rend()));
    // One second at 60 frames a second: the last frame reaches 0.
    EXPECT_NEAR(static_cast<double>(fills.size()), 60, 1);
    // No step has run since the bar reached 0, so the prize screen has to open in that same frame.
    EXPECT_TRUE(hall->_blackCardsWin->GetGameObject()->ActiveSelf());
}

TEST_F(HallBlackCard, TheResetGoesOnceAfterTheCardAndTheFirstPrizeShowsItsOverlay) {
    LogOn(7);
    // Holding the card back for a second opens a gap between the prize request and its answer. A
    // reset sent along with the request would show up in that gap.
    server->Hang(Script("deck_black.php"), 1.0,
                 std::string("<result><error id=\"0\"/><card value=\"") + kPrize + "\"/></result>");
    ASSERT_TRUE(BuildHall());
    Present();
    ASSERT_TRUE(RunUntil([this] { return Order("deck_black.php") != std::string::npos; }, 600));
    EXPECT_EQ(Resets(), 0u);  // not beside the prize request
    ASSERT_TRUE(RunUntil([this] { return Resets() == 1; }, 200));
    EXPECT_GT(Order("blackcard_counter_reset.php"), Order("deck_black.php"));
    EXPECT_EQ(FormsTo("blackcard_counter_reset.php"), (std::vector<std::string>{"user_id=7&version=1"}));
    // The first prize: its overlay when the prize screen ends, the hall inert until the overlay's end.
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(hall->_tutorial); }, 600));
    // The preference is already stored when the overlay appears, not only once it has been read to
    // its end.
    EXPECT_EQ(PlayerPrefs::GetInt(kFirstPrize, 0), 1);
    driver->RunFor(1);
    EXPECT_FALSE(hall->ButtonsEnabled());
    EXPECT_EQ(hall->_tutorial->GetGameObject()->Parent(), hall->_tutorialLeftParent.Get());
    // Plays the overlay through and returns the texts it showed, which must be these two in this
    // order. The hall is still inert straight afterwards and gets its buttons back within the next
    // 0.6 s.
    EXPECT_EQ(HallSupport::ReadOverlay(*driver, *hall),
              (std::vector<std::string>{Util_Texts::getText(3141), Util_Texts::getText(3142)}));
    EXPECT_FALSE(hall->ButtonsEnabled());
    driver->RunFor(0.6f);
    EXPECT_TRUE(hall->ButtonsEnabled());
    EXPECT_EQ(hall->_state, C::State::kWaitAction);
    // Further steps give a second reset the chance to arrive before the count is checked again.
    Settle(30);
    EXPECT_EQ(Resets(), 1u);
}

TEST_F(HallBlackCard, LaterPrizesGiveTheHallBackHalfASecondAfterThePrizeScreen) {
    LogOn(7);
    PlayerPrefs::SetInt(kFirstPrize, 1);
    ASSERT_TRUE(BuildHall());
    Present();
    ASSERT_TRUE(RunUntil([this] { return hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 300));
    ASSERT_TRUE(RunUntil([this] { return !hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 600));
    EXPECT_FALSE(hall->_tutorial);
    EXPECT_TRUE(Counter()->IsShowing());  // it slides away over a second
    // Measured from the closing of the prize screen: at 0.4 s the buttons are still off, at 0.6 s
    // they are on, which brackets the half second. At 1.2 s the counter has finished its
    // one-second slide away.
    driver->RunFor(0.4f);
    EXPECT_FALSE(hall->ButtonsEnabled());
    driver->RunFor(0.2f);
    EXPECT_TRUE(hall->ButtonsEnabled());
    EXPECT_EQ(hall->_state, C::State::kWaitAction);
    EXPECT_EQ(Resets(), 1u);
    driver->RunFor(0.6f);
    EXPECT_FALSE(Counter()->IsShowing());
}

// A reset without a card would cost the player a full counter, so both a failed transport and a
// refusal by the script must leave it alone.
TEST_F(HallBlackCard, NoCardNoReset) {
    const struct {
        const char* name;
        std::function<void(FakeServer&, const std::string&)> serve;
    } cases[] = {
        {"transport failure", [](FakeServer& s, const std::string& p) { s.Fail(p, 500); }},
        {"refused",
         [](FakeServer& s, const std::string& p) { s.Reply(p, "<result><error id=\"-3\"/></result>"); }},
    };
    for (const auto& c : cases) {
        // gtest has already run SetUp once, so each case tears down first. The last case is left
        // for gtest's own TearDown, which keeps the pairs balanced.
        TearDown();
        SetUp();
        LogOn(7);
        PlayerPrefs::SetInt(kFirstPrize, 1);
        // Has to come after SetUp, which scripts the successful reply for the same path, and
        // before the prize is requested.
        c.serve(*server, Script("deck_black.php"));
        ASSERT_TRUE(BuildHall()) << c.name;
        Present();
        // Waiting for the request first makes the zero below meaningful: the prize was asked for
        // and failed, rather than not having been reached yet.
        ASSERT_TRUE(RunUntil([this] { return !server->RequestsTo(Script("deck_black.php")).empty(); }, 600));
        driver->RunFor(6);
        EXPECT_EQ(Resets(), 0u) << c.name;
        EXPECT_TRUE(hall->ButtonsEnabled()) << c.name;  // the hall carries on
        EXPECT_FALSE(hall->_blackCardPrize->Listening()) << c.name;
        // The server's counter is still full: the next start of the counter presents it again.
        GameObject* again = Instantiate(KOTRIL_CardBlackProgressBar::BarTemplate(), nullptr);
        auto* bar = again->GetComponent<KOTRIL_CardBlackProgressBar>();
        EXPECT_TRUE(RunUntil([bar] { return bar->IsFull(); }, 300)) << c.name;
    }
}

TEST_F(HallBlackCard, ALateCardStillResetsOnceAndTheHallsDisableEndsTheListening) {
    LogOn(7);
    PlayerPrefs::SetInt(kFirstPrize, 1);
    // The prize screen's own request is not answered while it is open.
    server->Hang(Script("deck_black.php"), 60.0);
    ASSERT_TRUE(BuildHall());
    Present();
    ASSERT_TRUE(RunUntil([this] { return hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 300));
    ASSERT_TRUE(RunUntil([this] { return !hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 600));
    // The prize screen has closed with no card delivered, so nothing is reset yet, but the
    // listener outlives the screen and still waits for the card.
    EXPECT_EQ(Resets(), 0u);
    EXPECT_TRUE(hall->_blackCardPrize->Listening());
    KOTRIL_ServerCallback::OnGameGetBlackCard.Raise(kPrize);  // the card, late
    ASSERT_TRUE(RunUntil([this] { return Resets() == 1; }, 600));
    KOTRIL_ServerCallback::OnGameGetBlackCard.Raise(kPrize);  // another screen's card
    Settle(30);
    EXPECT_EQ(Resets(), 1u);

    // A prize screen open when the hall is switched off: a card that comes afterwards resets nothing.
    Present();
    ASSERT_TRUE(RunUntil([this] { return hall->_blackCardPrize->Listening(); }, 300));
    // This switches the component itself off, unlike Disable, which Present calls before the
    // listening even starts. The listener must go at once, without a step in between.
    hall->SetEnabled(false);
    EXPECT_FALSE(hall->_blackCardPrize->Listening());
    KOTRIL_ServerCallback::OnGameGetBlackCard.Raise(kPrize);
    Settle(30);
    EXPECT_EQ(Resets(), 1u);
    hall->SetEnabled(true);
}

TEST_F(HallBlackCard, OfflineTheStoredCounterEmptiesAndNothingIsSent) {
    Offline();
    LogOn(1);
    tuning->ReadText("[CONFIG]\nBLACK_CARD_EVERY=10\n");
    // With a single card on offer the prize is certain, and with an empty stored deck the final
    // count of 1 can only come from it.
    KOTRIL_GameData::blackCards = {"@b@4204@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1"};
    PlayerPrefs::SetString("user_deck", "<result><deck><cards count=\"0\"></cards></deck></result>");
    PlayerPrefs::SetInt("blackCard", 10);
    PlayerPrefs::SetInt(kFirstPrize, 1);
    ASSERT_TRUE(BuildHall());
    Present();
    // The default of -1 keeps a missing key from passing for an emptied counter.
    ASSERT_TRUE(RunUntil([] { return PlayerPrefs::GetInt("blackCard", -1) == 0; }, 600));
    driver->RunFor(6);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(hall->ButtonsEnabled());
    EXPECT_EQ(game->Player()->Deck().Count(), 1);
}

TEST_F(HallBlackCard, WithoutServerAccessThePrizeScreenShowsItsOwnCardAndTheCounterStaysFull) {
    Offline();
    tuning->ReadText("[CONFIG]\nBLACK_CARD_EVERY=10\n");
    PlayerPrefs::SetInt("blackCard", 10);
    PlayerPrefs::SetInt(kFirstPrize, 1);
    ASSERT_TRUE(BuildHall());
    // The server control is removed only after the hall is built, and the step lets the
    // destruction take effect before Instance is checked. With the control present the offline
    // counter falls to 0; without it the stored 10 must survive.
    Object::Destroy(control->GetGameObject());
    driver->Step();
    ASSERT_FALSE(KOTRIL_ServerControl::Instance());
    Present();
    ASSERT_TRUE(RunUntil([this] { return hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 300));
    ASSERT_TRUE(RunUntil([this] { return !hall->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 600));
    Settle(30);
    EXPECT_EQ(PlayerPrefs::GetInt("blackCard", -1), 10);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(HallBlackCard, TheCounterButtonPeeksOnlyWhileTheCounterIsAway) {
    LogOn(7);
    ASSERT_TRUE(BuildHall());
    hall->HandleButton_OnButtonBlackCounter();
    EXPECT_TRUE(Counter()->IsShowing());
    // The peek lasts 1 + 3 + 1 = 5 s, so the counter is still visible at 4.5 s and gone at 5.5 s.
    driver->RunFor(4.5f);
    EXPECT_TRUE(Counter()->IsShowing());
    driver->RunFor(1.0f);  // 1 s in, 3 s shown, 1 s out
    EXPECT_FALSE(Counter()->IsShowing());

    // Shown this way the bar has no time limit. Six seconds is longer than a whole peek, so a
    // press that had wrongly started one would have hidden the bar by the time it is checked.
    Counter()->ShowBar();
    driver->RunFor(0.5f);
    hall->HandleButton_OnButtonBlackCounter();  // sliding in: nothing
    driver->RunFor(6);
    EXPECT_TRUE(Counter()->IsShowed());
    hall->HandleButton_OnButtonBlackCounter();  // shown: nothing
    driver->RunFor(6);
    EXPECT_TRUE(Counter()->IsShowed());
}

// The counter of the whole hall scene slides in for 5 s on its own tweens, then out, and goes away.
TEST_F(HallBlackCard, TheTimedSlideShowsTheCounterForFiveSeconds) {
    LogOn(7);
    GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPingWWW>();
    {
        // The inner block ends the build scope before the first step, so the scene is complete
        // when the clock starts to run.
        BuildScope scope;
        hall = HallScene::Build(GameObject::Create("MainMenu"));
    }
    driver->Step(2);
    GameObject* counter = Counter()->GetGameObject();
    EXPECT_FALSE(counter->ActiveSelf());  // until the logon shows it
    // The counter is inactive in the built scene, so the test activates it itself before starting
    // the slide.
    counter->SetActive(true);
    hall->StartRoutine(C::__showBlackCounter(Ref<C>(hall)));
    // At 1.2 s the slide in is over and x rests at -1.87, and at 1.2 + 3.6 = 4.8 s it has not
    // moved. At 6.3 s the five seconds and the slide out are past, so the object is inactive and
    // back at x = 1.
    driver->RunFor(1.2f);
    EXPECT_NEAR(counter->transform.LocalPosition().x, -1.87f, 1e-3);
    driver->RunFor(3.6f);
    EXPECT_NEAR(counter->transform.LocalPosition().x, -1.87f, 1e-3);
    EXPECT_TRUE(counter->ActiveSelf());
    driver->RunFor(1.5f);
    EXPECT_FALSE(counter->ActiveSelf());
    EXPECT_NEAR(counter->transform.LocalPosition().x, 1, 1e-3);
}

}  // namespace
