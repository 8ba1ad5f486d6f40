// The hall after a logon: the own avatar, the daily dialog, the deck warnings, the figure build's
// requests and the presence ping, driven headless against the loopback server at a fixed step.
#include <gtest/gtest.h>

#include <atomic>

#include "accounts/model/remembered_account.h"
#include "cards/card_black_progress_bar.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "foundation/texts.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall_stage.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"
#include "support/hall_support.h"

namespace {

// Runs one hall visit at a time on the account side and stage, without the rest of the scene.
// SetUp primes the replies of a good logon, a test then changes what it needs and picks Offline or
// Remember, and StartHall lets the hall log itself on. From there tests wait on FiguresStand, or
// on Box when the visit is meant to stop, and judge by the player record, the open objects and the
// requests the server received. Replies, preferences and statics must be set between SetUp and
// StartHall, because the hall acts on them as soon as it is stepped.
class HallPlayer : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        KOTRIL_MainMenuController::ResetStaticsForTests();
        KOTRIL_MainMenuController::_daily = true;  // the daily dialog has its own test
        KOTRIL_MainMenuController::IsConnect = [] { return true; };
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        ReplyHallAfterLogon(*server, Script(""));
        PlayerPrefs::SetInt("_tutorial1", 1);
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
    }
    // Some tests also call this by hand, each time followed by SetUp, to start a fresh round. The
    // pairs stay balanced because gtest makes the first SetUp and the last TearDown.
    void TearDown() override {
        KOTRIL_MainMenuController::ResetStaticsForTests();
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    void Remember() {
        PlayerPrefs::SetString("_user", "Mara");
        PlayerPrefs::SetInt("_rememberme", 1);
        KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
    }
    // The hall opens and logs on by itself (remembered credentials online, the built-in player offline).
    void StartHall() {
        // The tests' paths all begin with this name, so a second hall may be built only once the
        // first is gone.
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountSide(root);
        HallStage::Build(root, hall);
        auto* checker = GameObject::Create("NewChallenge", root);
        // Starts switched off, so that finding it active later shows that the deck handler went on
        // to the challenge check.
        checker->SetActive(false);
        hall->_newChallengeController = Ref<GameObject>(checker);
        driver->Step(2);
    }
    // Both conditions are needed: figures may already be listed while the bar is still locked.
    bool FiguresStand() {
        return RunUntil([this] { return !hall->_avatars.empty() && hall->ButtonsEnabled(); }, 1500);
    }
    // Joins caption and text with a bar, so an empty caption still differs from a missing box:
    // "|other" against "<no box>".
    std::string Box() {
        GameObject* caption = driver->Find("Hall/MessageBox/caption");
        GameObject* text = driver->Find("Hall/MessageBox/text");
        if (!caption || !text) return "<no box>";
        return caption->GetComponent<TextMesh>()->text + "|" + text->GetComponent<TextMesh>()->text;
    }
    // Sex, hair, head and wins in that order, so "2 3 7 12" means hair 3, head 7 and 12 wins. The
    // avatar is dereferenced unchecked, so a player must exist first.
    std::string Look() const {
        const auto& a = *game->Player()->Properties()->_avatar;
        return std::to_string(a._grender) + " " + std::to_string(a._index_hair) + " " +
               std::to_string(a._index_head) + " " + std::to_string(a._challenge_win);
    }
    KOTRIL_MainMenuController* hall = nullptr;
};

TEST_F(HallPlayer, UnreadableOwnAvatarShowsItsBoxAndKeepsTheRecord) {
    const std::string box = Util_Texts::getText(20014) + "|" + Util_Texts::getText(20035);
    // Three ways to be unreadable: no XML, no avatar element, and a complete avatar without the
    // error element. The last shows that well-formed values alone are not enough to be taken over.
    const char* const replies[] = {
        "not xml at all",
        "<result><error id=\"0\"/></result>",
        "<result><avatar avatar_hair=\"3\" avatar_face=\"7\" avatar_dressup=\"2\" avatar_dressdown=\"4\" "
        "avatar_gadget=\"1\" avatar_color=\"2\" avatar_sex=\"F\" avatar_win=\"12\" "
        "avatar_lose=\"5\"/></result>",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        // Set after SetUp, whose primed replies include the good avatar that the final round
        // relies on.
        server->Reply(Script("get_avatar.php"), reply);
        Remember();
        StartHall();
        ASSERT_TRUE(RunUntil([] { return KOTRIL_GameData::Logon; }, 900));
        // Taken once the logon is through, so that the comparison covers just what the avatar
        // reply does to the record.
        const std::string before = Look();
        ASSERT_TRUE(RunUntil([this] { return Box() != "<no box>"; }, 900));
        EXPECT_EQ(Box(), box);
        EXPECT_EQ(Look(), before);
        Settle(60);
        // The card count is the figure build's request, so its absence shows that the build did
        // not go on behind the box.
        EXPECT_TRUE(server->RequestsTo(Script("get_count_cards.php")).empty());
    }
    // The good reply fills the record.
    TearDown();
    SetUp();
    Remember();
    StartHall();
    ASSERT_TRUE(FiguresStand());
    EXPECT_EQ(Look(), "2 3 7 12");
}

TEST_F(HallPlayer, DailyDialogOncePerRunAndOnlyInTheInternationalEdition) {
    for (bool italian : {false, true}) {
        SCOPED_TRACE(italian);
        TearDown();
        SetUp();
        // SetUp marks the dialog as already shown, so this has to come after it and before the
        // hall starts.
        KOTRIL_MainMenuController::_daily = false;
        GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>()->_isItalian = italian;
        Offline();
        StartHall();
        // Waits for whichever comes first, the dialog or the figures, so the same wait ends in
        // both editions.
        ASSERT_TRUE(RunUntil([this] { return driver->IsActive("Hall/Daily") || !hall->_avatars.empty(); }));
        EXPECT_EQ(driver->IsActive("Hall/Daily"), !italian);
        if (!italian) {
            // The build waits for the dialog to go.
            Settle(60);
            EXPECT_TRUE(hall->_avatars.empty());
            ASSERT_TRUE(HallSupport::CloseDaily(*driver, *hall));
            ASSERT_TRUE(FiguresStand());
            EXPECT_FALSE(driver->IsActive("Hall/Daily"));
            // A second logon in the run offers it no more.
            Object::Destroy(driver->Find("Hall"));
            // Lets the destroyed hall go before another of the same name is built. The statics are
            // deliberately not reset here, as they carry the once-per-run memory.
            driver->Step();
            StartHall();
            ASSERT_TRUE(FiguresStand());
            // Asks for the object itself and not its active state: not even a hidden dialog may be
            // there.
            EXPECT_FALSE(driver->Find("Hall/Daily"));
        }
    }
}

TEST_F(HallPlayer, IncompatibleCardsWarnOncePerRunUnlessTheCounterIsFull) {
    const std::string box = Util_Texts::getText(20014) + "|" + Util_Texts::getText(20019);
    Offline();
    StartHall();
    ASSERT_TRUE(FiguresStand());
    ASSERT_FALSE(driver->Find("Hall/MessageBox"));
    // Without incompatible cards another box in the slot stays for the player to read.
    hall->ShowMessageBox("", "other", 0);
    hall->HandleServer_OnLoadedDeck("1");
    driver->Step();
    EXPECT_EQ(Box(), "|other");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    ASSERT_TRUE(FiguresStand());  // offline, the default OK logs on again
    // Switched off again so that the next check sees this deck's effect and not an earlier one's.
    hall->_newChallengeController->SetActive(false);
    game->Player()->TheAreIncompatibleCard(true);
    hall->HandleServer_OnLoadedDeck("1");
    driver->Step();
    EXPECT_EQ(Box(), box);
    // The challenge check waits behind the warning until its OK is tapped.
    EXPECT_FALSE(driver->IsActive("Hall/NewChallenge"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    driver->Step(2);
    EXPECT_TRUE(driver->IsActive("Hall/NewChallenge"));
    hall->_newChallengeController->SetActive(false);
    hall->HandleServer_OnLoadedDeck("1");
    driver->Step();
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_TRUE(driver->IsActive("Hall/NewChallenge"));

    // A full counter: the prize presentation answers the deck instead.
    KOTRIL_MainMenuController::_thereAreIncompatibleCard = false;
    hall->_newChallengeController->SetActive(false);
    GameObject* bar = Instantiate(KOTRIL_CardBlackProgressBar::BarTemplate(), driver->Find("Hall"));
    hall->_blackCardCounter =
        Ref<KOTRIL_CardBlackProgressBar>(bar->GetComponent<KOTRIL_CardBlackProgressBar>());
    driver->Step(2);
    hall->_blackCardCounter->Value(1);
    ASSERT_TRUE(hall->_blackCardCounter->IsFull());
    hall->HandleServer_OnLoadedDeck("1");
    driver->Step(2);
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_FALSE(driver->IsActive("Hall/NewChallenge"));
}

TEST_F(HallPlayer, PresencePingEveryFiveSecondsWhileSomeoneIsLoggedOn) {
    Remember();
    StartHall();
    ASSERT_TRUE(FiguresStand());
    server->ClearRequests();
    // 3600 steps at 60 a second make one minute, so a ping every 5 seconds gives 12. The lower
    // bound of 10 allows the interval to stretch to 6 seconds.
    Settle(60 * 60);
    const auto pings = FormsTo("avatar_ping.php");
    EXPECT_GE(pings.size(), 10u);
    EXPECT_LE(pings.size(), 12u);
    for (const std::string& form : pings) EXPECT_EQ(form.substr(0, 11), "user_id=42&");

    // After a logout nobody is pinged, though the hall visit goes on.
    hall->HandleButtons_OnButtonLogout();
    server->ClearRequests();
    // Twenty seconds, room for four pings had they gone on.
    Settle(20 * 60);
    EXPECT_TRUE(FormsTo("avatar_ping.php").empty());
    // The logon flag is still set, so the silence comes from the missing player and not from this
    // flag.
    EXPECT_TRUE(KOTRIL_GameData::Logon);
}

TEST_F(HallPlayer, OfflineTheWholeVisitSendsNothing) {
    Offline();
    StartHall();
    ASSERT_TRUE(FiguresStand());
    for (int i = 0; i < 20 * 60; ++i) driver->Step();
    EXPECT_TRUE(server->Requests().empty());
    // Proves that the hall was really built, since an idle one would send nothing either.
    EXPECT_GE(hall->_avatars.size(), 6u);
}

TEST_F(HallPlayer, TheCardCountIsPolledAtMostOnceASecondUntilItReachesFive) {
    // The handler holds its own share of the counter, which therefore outlives the test body if a
    // request is answered late.
    auto calls = std::make_shared<std::atomic<int>>(0);
    server->Handle(Script("get_count_cards.php"), [calls](const FakeRequest&) {
        // Counted before the answer is chosen: requests 1 to 5 get a 4, and the sixth gets the 5
        // that ends the polling.
        const int n = ++*calls;
        return FakeResponse{200,
                            std::string("<result><cards value=\"") + (n < 6 ? "4" : "5") + "\"/></result>"};
    });
    Remember();
    StartHall();
    ASSERT_TRUE(RunUntil([this] { return !FormsTo("get_count_cards.php").empty(); }, 900));
    // The first request is already in by now, which leaves five waits of 60 frames, 300 in all.
    const std::int64_t start = Time::frameCount;
    ASSERT_TRUE(FiguresStand());
    // Five replies of 4 and then the 5: at least a second between each reply and the next request.
    EXPECT_GE(Time::frameCount - start, 5 * 60);
    EXPECT_EQ(calls->load(), 6);
    EXPECT_EQ(FormsTo("hall.php").size(), 1u);
    for (const std::string& form : FormsTo("get_count_cards.php")) EXPECT_EQ(form, "user_id=42");
    // The 28 characters end right after "version=", so the version's value is left open.
    EXPECT_EQ(FormsTo("hall.php").at(0).substr(0, 28), "user_id=42&count=10&version=");
}

TEST_F(HallPlayer, TheCardCountWaitsForAPlayer) {
    Online();
    StartHall();  // no remembered account: the first menu, nobody logged on
    KOTRIL_MainMenuController::_instance = Ref<KOTRIL_MainMenuController>(hall);
    // Started by hand, as without a logon nothing else has set the build going.
    hall->StartRoutine(KOTRIL_MainMenuController::CreateAvatars(Ref<KOTRIL_MainMenuController>(hall)));
    Settle(120);
    EXPECT_TRUE(FormsTo("get_count_cards.php").empty());
    // A player with id 0 counts as nobody, so the routine keeps waiting.
    LogOn(0);
    Settle(60);
    EXPECT_TRUE(FormsTo("get_count_cards.php").empty());
    // The routine started above is still the one running; it picks up the id of whoever is logged
    // on when it stops waiting.
    LogOn(7);
    ASSERT_TRUE(RunUntil([this] { return !FormsTo("get_count_cards.php").empty(); }));
    EXPECT_EQ(FormsTo("get_count_cards.php").at(0), "user_id=7");
}

}  // namespace
