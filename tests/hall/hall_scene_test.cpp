// The whole hall scene, headless at a fixed step: its entry, logon, changed-version check, subscriptions,
// bar, boxes and back key.
#include "hall/hall_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "accounts/model/remembered_account.h"
#include "core/form_message_box.h"
#include "core/model/italian.h"
#include "core/model/player.h"
#include "foundation/controller.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/texture_2d.h"
#include "hall/hall_replies.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "hall/pieces/scroll.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/services/web_page.h"
#include "platform/toolkit/touch_manager.h"
#include "server/hall_request.h"
#include "server/server_fixture.h"
#include "server/server_ping_www.h"
#include "support/hall_support.h"

namespace {

using HallSupport::Dump;

// Scenes the hall may ask for. SetUp registers each name with an empty builder, so a load can be
// checked by name in the scene history without building the real scene. The two names ending in
// .IT are the ones the Italian rows of the edition test expect; the other targets keep one name in
// both editions.
const char* const kTargets[] = {"FakeMainMenuDeck",
                                "FakeMainMenuDeckManagement",
                                "FakeMainMenuDeckManagement.IT",
                                "FakeGame",
                                "FakeBazar",
                                "FakeDungeonMenu",
                                "FakeDungeonMenu.IT"};

// Fixture for one hall on one scripted server. gtest calls SetUp and TearDown once per test, so
// tests that loop over a table call the pair by hand for a fresh start on each row. The order
// matters: TearDown puts the real IsConnect back before SetUp saves it again. Two SetUps in a row
// would save the replacement as the original, and it could then never be restored.
class HallScreen : public ServerFixture {
protected:
    // The base goes first because the replies below are set on the server it provides. The rest
    // clears state that outlives a scene: preferences, touches, the hall's statics and the
    // controller. Without that, a seen flag or a logon from one row would change the next.
    void SetUp() override {
        ServerFixture::SetUp();
        PlayerPrefs::DeleteAll();
        TouchManager::Reset();
        HallSupport::ResetHallStatics();
        KOTRIL_MainMenuController::_daily = true;  // the daily dialog is the player data's, tested there
        Util_Controller::ResetForTests();
        // The original is saved before it is replaced. The replacement reads the member at call
        // time, so a test may change it after SetUp and the hall sees the new value at its next
        // question.
        _isConnect = KOTRIL_MainMenuController::IsConnect;
        KOTRIL_MainMenuController::IsConnect = [this] { return connected; };
        WebPage::SetHeadless(true);
        WebPage::ClearOpened();
        for (const char* name : kTargets) SceneManager::Register(name, [] {});
        // Default replies for a plain online logon: no changed version, a good login, 50 coins. A
        // test that needs another answer sets it for the same script after SetUp and before
        // OpenHall.
        server->Reply(Script("alert_version_changed.php"),
                      "<result><changed_version value=\"false\"/></result>");
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        ReplyHallAfterLogon(*server, Script(""));
    }
    // IsConnect has to be restored here: the replacement captures this fixture object, which gtest
    // destroys after the test.
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        KOTRIL_MainMenuController::IsConnect = _isConnect;
        WebPage::SetHeadless(std::nullopt);
        HallSupport::ResetHallStatics();
    }
    // Builds the hall as its scene does and waits until its opening overlay has opened it.
    void OpenHall(bool forceTutorials = false) {
        // A test may open the hall more than once, as the four runs of one install do; an existing
        // controller is kept rather than doubled.
        if (!Util_Controller::Instance()) GameObject::Create("Controller")->AddComponent<Util_Controller>();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        {
            // The tutorial flag is written while the build scope is still open, so it is in place
            // before the scope closes and before the first frame is driven.
            BuildScope scope;
            hall = HallScene::Build(GameObject::Create("MainMenu"));
            hall->_checkTutorial = forceTutorials;
        }
        driver->RunFor(2.0f);  // the opening overlay takes 1.5 s
    }
    // Stores the user, the remember flag and the password, but does not mark the black-card
    // introduction as seen. A hall opened after this shows texts 30150 to 30155 before it goes on;
    // use RememberSeen to skip them.
    void Remember(const char* user, const char* pass) {
        PlayerPrefs::SetString("_user", user);
        PlayerPrefs::SetInt("_rememberme", 1);
        KOTRIL_RememberedAccount::StorePassword(pass);
    }
    // A remembered account that has seen the black-card introduction: the hall logs it on by itself.
    void RememberSeen() { HallSupport::RememberPlayer(); }
    // Drives frames until the static logon flag is set and returns false if the limit runs out.
    // The flag stays set after a logon, so this cannot detect a second one: clear the flag first,
    // or count the logon events.
    bool LoggedOn() {
        return RunUntil([] { return KOTRIL_GameData::Logon; }, 900);
    }
    // Reads the stored number of checks: 0 when there is no record to open, -1 with a test failure
    // when reading throws. A caller that must tell a missing record from a stored 0 has to ask
    // whether the file exists.
    int CheckAlertRecord() {
        Util_File::UseTag("");
        try {
            auto file = Util_File::OpenRead("_checkalert.bin", true, false);
            return file ? file->ReadInt32() : 0;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "record unreadable: " << e.what();
            return -1;
        }
    }
    // The assertion returns from this helper only. After a failed tap the test is marked failed
    // but carries on with its next line.
    void Tap(const std::string& path) { ASSERT_TRUE(HeadlessTouch::Tap(*driver, path)) << path; }

    // What the hall is told about reachability. SetUp does not set it back to true, so a table
    // that changes it has to assign it on each row.
    bool connected = true;
    // Plain pointer to the hall of the last OpenHall. It is stale once that hall is destroyed or
    // TearDown has run, until OpenHall assigns the next one.
    KOTRIL_MainMenuController* hall = nullptr;

private:
    std::function<bool()> _isConnect;
};

// Looks the texts up at the moment of the call. In a table they are therefore fetched once, before
// the loop starts, and later compared with what the overlays show.
std::vector<std::string> Texts(std::initializer_list<int> codes) {
    std::vector<std::string> out;
    for (int c : codes) out.push_back(Util_Texts::getText(c));
    return out;
}

// Where the hall ends up for each mix of offline mode, reachability and remembered user. Offline
// it logs on by itself even on a first run. Online without connection it stops at practiceOrPlay,
// remembered or not. Online with connection but no user it stops at mainMenu, and only a
// remembered user gets through to the logon.
TEST_F(HallScreen, EntryTable) {
    struct Case {
        const char* name;
        bool offline;
        bool connected;
        bool remembered;
        std::vector<std::string> overlays;
        const char* state;  // what the hall shows once the overlays are read
    };
    const Case cases[] = {
        {"offline first run", true, true, false, Texts({3000, 3001, 3002, 3003}),
         "open=- bar=on pan=off state=kWaitDownloadCards logon=1 overlay=-"},
        {"online first run without connection", false, false, false, Texts({3000, 3001, 3002, 3003}),
         "open=practiceOrPlay bar=off pan=off state=kUnkow logon=0 overlay=-"},
        {"offline later run",
         true,
         true,
         false,
         {},
         "open=- bar=on pan=off state=kWaitDownloadCards logon=1 overlay=-"},
        {"online without connection",
         false,
         false,
         false,
         {},
         "open=practiceOrPlay bar=off pan=off state=kUnkow logon=0 overlay=-"},
        {"online without a user",
         false,
         true,
         false,
         {},
         "open=mainMenu bar=off pan=off state=kUnkow logon=0 overlay=-"},
        {"online remembered", false, true, true, Texts({30150, 30151, 30152, 30153, 30154, 30155}),
         "open=- bar=on pan=off state=kWaitDownloadCards logon=1 overlay=-"},
        {"online remembered, no connection", false, false, true,
         Texts({30150, 30151, 30152, 30153, 30154, 30155}),
         "open=practiceOrPlay bar=off pan=off state=kUnkow logon=0 overlay=-"},
    };
    for (const Case& c : cases) {
        // The first pass undoes the SetUp that gtest has already run, so row one starts from the
        // same state as the others.
        TearDown();
        SetUp();
        if (c.offline) Offline();
        connected = c.connected;
        // Marks the first tutorial as seen. Remembered rows need it too: their expected overlays
        // are the black-card texts alone, and without the mark 3000 to 3003 would be due as well.
        // The two first-run rows leave it unset on purpose.
        if (c.overlays.empty() || c.remembered) PlayerPrefs::SetInt("_tutorial1", 1);
        if (c.remembered) Remember("Mara", "Wv8rTq");
        OpenHall();
        // The overlays have to be read through before the final state can be reached, so this
        // comes before the wait.
        EXPECT_EQ(HallSupport::ReadOverlay(*driver, *hall), c.overlays) << c.name;
        // The result is ignored on purpose: if the state never comes, the comparison below fails
        // and prints the state the hall did reach.
        RunUntil([this, &c] { return Dump(*hall) == c.state; }, 900);
        EXPECT_EQ(Dump(*hall), c.state) << c.name;
    }
}

// With the first tutorial seen, three matches played and _zarvento at 1, three overlays are due,
// one after another: 3100, then 3090 with 3091, then 3060. The logon comes after the last. Having
// been shown, they leave their marks in the preferences, with _zarvento moved from 1 to 2.
TEST_F(HallScreen, OfflineFirstRunOverlaysFollowOneAnotherThenTheOfflineLogin) {
    Offline();
    PlayerPrefs::SetInt("_tutorial1", 1);
    PlayerPrefs::SetInt("_matches", 3);
    PlayerPrefs::SetInt("_zarvento", 1);
    OpenHall();
    std::vector<std::vector<std::string>> seen;
    // The limit is one more than the three overlays expected, so an extra or repeated one lands in
    // the list and fails the comparison, while a hall that never stops showing them cannot hang
    // the test.
    for (int i = 0; i < 4 && hall->_tutorial; ++i) seen.push_back(HallSupport::ReadOverlay(*driver, *hall));
    const std::vector<std::vector<std::string>> expected = {Texts({3100}), Texts({3090, 3091}),
                                                            Texts({3060})};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(LoggedOn());
    EXPECT_EQ(PlayerPrefs::GetInt("_zarvento", 0), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("_tutorial10", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("_tutorial9", 0), 1);
}

// The preferences say that all of these overlays have been seen, so whatever shows is due to the
// force flag. The loop allows five readings for four expected overlays: one that came back within
// the visit would be the fifth entry.
TEST_F(HallScreen, ForcedOverlaysShowEachOnceInAVisit) {
    Offline();
    PlayerPrefs::SetInt("_tutorial1", 1);
    PlayerPrefs::SetInt("_matches", 3);
    PlayerPrefs::SetInt("_tutorial10", 1);
    PlayerPrefs::SetInt("_tutorial9", 1);
    PlayerPrefs::SetInt("_zarvento", 2);
    OpenHall(true);
    std::vector<std::vector<std::string>> seen;
    for (int i = 0; i < 5 && hall->_tutorial; ++i) seen.push_back(HallSupport::ReadOverlay(*driver, *hall));
    const std::vector<std::vector<std::string>> expected = {Texts({3000, 3001, 3002, 3003}), Texts({3100}),
                                                            Texts({3090, 3091}), Texts({3060})};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(LoggedOn());
}

// Four runs of the app on one install: the check goes out on the first three only.
TEST_F(HallScreen, ChangedVersionCheckRunsOnThreeRunsOfAnInstall) {
    std::vector<int> records;
    for (int run = 0; run < 4; ++run) {
        // Resetting the statics stands for a new start of the app. SetUp is not called between
        // runs, so the preferences, the check record and the server's request list carry over, as
        // they would on one install.
        HallSupport::ResetHallStatics();
        OpenHall();
        LogOn(42);
        KOTRIL_ServerCallback::OnLogon.Raise("42");
        ASSERT_TRUE(LoggedOn()) << run;
        // A second logon in the same run sends nothing.
        KOTRIL_ServerCallback::OnLogon.Raise("42");
        driver->Step(3);
        records.push_back(CheckAlertRecord());
        // The request list is never cleared, so the count is a running total: 1, 2, 3 and then
        // still 3 on the fourth run, in step with the records compared at the end.
        EXPECT_EQ(server->RequestsTo(Script("alert_version_changed.php")).size(), run < 3 ? run + 1u : 3u)
            << run;
        Object::Destroy(hall->GetGameObject());
        // Clearing the flag makes LoggedOn wait for the next run's own logon instead of passing on
        // this one.
        KOTRIL_GameData::Logon = false;
        driver->Step();
    }
    EXPECT_EQ(records, (std::vector<int>{1, 2, 3, 3}));
}

// How the logon treats each answer to the version check. A dropped request, text that is not XML,
// a foreign root element and a value such as "maybe" all count as unchanged: no alert, no error
// box, and the logon goes on. An error -5 beside "false" does show its box, yet the logon still
// completes.
TEST_F(HallScreen, ChangedVersionReplies) {
    struct Case {
        const char* reply;  // a fixture under replies/, a reply text, or null for a transport error
        bool alert;
        const char* box;  // the error box's text, or ""
    };
    const Case cases[] = {
        {"replies/alert_version_changed_true.xml", true, ""},
        {"replies/alert_version_changed_false.xml", false, ""},
        {"replies/alert_version_changed_missing.xml", false, ""},
        {nullptr, false, ""},
        {"not xml at all", false, ""},
        {"<other/>", false, ""},
        {"<result><changed_version value=\"maybe\"/></result>", false, ""},
        {"replies/alert_version_changed_error.xml", true, ""},
        {"<result><error id=\"-5\"/><changed_version value=\"false\"/></result>", false, "-5"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Picks the kind of answer from the row: a path is served from its file, other text is
        // sent as it stands, null drops the request. The null test must come first, as a
        // std::string may not be built from a null pointer.
        if (c.reply && std::string(c.reply).starts_with("replies/"))
            server->ReplyFile(Script("alert_version_changed.php"), c.reply);
        else if (c.reply)
            server->Reply(Script("alert_version_changed.php"), c.reply);
        else
            server->Drop(Script("alert_version_changed.php"));
        RememberSeen();
        // Later steps of the logon may close the box in the slot: every box shown is noted as it shows.
        std::set<std::string> shown;
        // Installed before the hall opens, so a box that shows for a single frame is still noted.
        // The set removes the repeats from frame to frame.
        const int hook = Engine::AddHook(FrameHook::kFrameEnd, [&shown] {
            for (const HallSupport::Box& box : HallSupport::AllBoxes())
                shown.insert(box.caption + "|" + box.text);
        });
        OpenHall();
        const std::string name = c.reply ? c.reply : "transport error";
        if (c.alert) {
            ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(hall->_alert); }, 900)) << name;
            // Thirty further frames give a logon or a box that wrongly ignores the alert time to
            // appear before the checks below.
            driver->Step(30);
            EXPECT_FALSE(KOTRIL_GameData::Logon) << name;  // waits for the alert's exit
            EXPECT_FALSE(hall->_messageBox) << name;       // and no box covers it
            EXPECT_EQ(HallSupport::CountObjectsNamed("MessageBox"), 0) << name;
            Tap("MainMenu/AlertChangedVersion/buttonExit");
        }
        EXPECT_TRUE(LoggedOn()) << name;
        EXPECT_FALSE(hall->_alert) << name;
        Engine::RemoveHook(hook);
        // Each row looks for the text of error -5 under an empty caption. The first character of
        // the box column decides the count: for "" it is the terminating zero, so 0 boxes are
        // expected; for "-5" it is '-', so 1.
        EXPECT_EQ(shown.count("|" + KOTRIL_ServerProtocol::ReturnStringError(-5)), *c.box ? 1u : 0u) << name;
    }
}

// Two kinds of damage: a stored string that is no record at all, and a record that ends after two
// bytes where the count needs four. Either way the hall starts again from none: it logs the fault,
// sends one check and writes a readable 1.
TEST_F(HallScreen, CutCheckRecordCountsAsNoneWithALogLine) {
    for (bool cut : {false, true}) {
        TearDown();
        SetUp();
        Util_File::UseTag("");
        if (cut) {
            auto file = Util_File::OpenWrite("_checkalert.bin", 32768);  // two bytes of a four-byte count
            file->Write(true);
            file->Write(true);
            file->Close(true, false);
        } else {
            // The key contains the current tag, so it has to be put together after UseTag.
            PlayerPrefs::SetString(Util_File::TAG() + "_checkalert.bin", "%%not a record%%");
        }
        LogCapture log;
        RememberSeen();
        OpenHall();
        ASSERT_TRUE(LoggedOn()) << cut;
        EXPECT_EQ(server->RequestsTo(Script("alert_version_changed.php")).size(), 1u) << cut;
        EXPECT_EQ(CheckAlertRecord(), 1) << cut;
        EXPECT_TRUE(log.Contains("_checkalert.bin unreadable")) << cut;
    }
}

// The online pass expects one rank update and one reload of the texts; the offline pass expects no
// request at all.
TEST_F(HallScreen, AnOnlineLogonReloadsTheTextsAndUpdatesTheRank) {
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        TearDown();
        SetUp();
        server->Reply(Script("text.php"), "@3000;Welcome back to the hall\n");
        if (offline) Offline();
        if (!Util_Texts::getInstance()) GameObject::Create("Texts")->AddComponent<Util_Texts>();
        Settle(30);  // the texts' own first load, online
        // Kept only for the failure message. The request list is cleared next, so the single text
        // request expected below is the reload caused by the logon and not the first load.
        const std::size_t textsBefore = server->RequestsTo(Script("text.php")).size();
        server->ClearRequests();
        RememberSeen();
        PlayerPrefs::SetInt("_tutorial1", 1);
        OpenHall();
        ASSERT_TRUE(LoggedOn());
        Settle(60);
        if (offline) {
            EXPECT_TRUE(server->Requests().empty());
            continue;
        }
        EXPECT_EQ(FormsTo("rank_update.php"), std::vector<std::string>{"user_id=42"});
        EXPECT_EQ(server->RequestsTo(Script("text.php")).size(), 1u) << textsBefore << " before the logon";
    }
}

TEST_F(HallScreen, OfflineLogonSendsNoCheckAndLeavesTheRecordAlone) {
    Offline();
    PlayerPrefs::SetInt("_tutorial1", 1);
    OpenHall();
    ASSERT_TRUE(LoggedOn());
    // Asks for the file itself, because CheckAlertRecord would give 0 both for no record and for a
    // record holding 0.
    EXPECT_FALSE(Util_File::Exists("_checkalert.bin", true));
    EXPECT_FALSE(KOTRIL_MainMenuController::_checkAlertMessage);
}

// The sequence off, on, off tests the change in both directions, and each step checks both icons,
// so they can never be lit together.
TEST_F(HallScreen, TheConnectivityIconFollowsTheMonitorOnlineAndLeavesOffline) {
    OpenHall();
    ASSERT_TRUE(driver->Exists("MainMenu/Wifi"));
    for (bool online : {false, true, false}) {
        SCOPED_TRACE(online);
        if (online)
            KOTRIL_ServerPingWWW::OnPingDone.Raise();
        else
            KOTRIL_ServerPingWWW::OnPingError.Raise();
        EXPECT_EQ(driver->IsActive("MainMenu/Wifi/WifiOn"), online);
        EXPECT_EQ(driver->IsActive("MainMenu/Wifi/WifiOff"), !online);
    }
    // The online hall has to be gone before the second one is built under the same name; otherwise
    // the final path check could find the old icon.
    Object::Destroy(GameObject::FindByPath("MainMenu"));
    driver->Step(1);
    Offline();
    OpenHall();
    EXPECT_FALSE(driver->Exists("MainMenu/Wifi"));
}

// The handler listing has one '=' per entry, so counting them and comparing with the table's size
// shows that nothing was left unsubscribed. Finding no "=2" shows that nothing was bound twice.
// Switching the hall off must empty the listing, and repeated switching must bring back exactly
// the first one.
TEST_F(HallScreen, SubscriptionsComeAndGoWithTheHall) {
    OpenHall();
    const std::string enabled = HallSupport::HandlersOf(hall);
    int entries = 0;
    for (char ch : enabled) entries += ch == '=';
    EXPECT_EQ(entries, HallSupport::TableSize()) << enabled;
    EXPECT_EQ(enabled.find("=2"), std::string::npos) << enabled;
    hall->SetEnabled(false);
    EXPECT_EQ(HallSupport::HandlersOf(hall), "");
    hall->SetEnabled(true);
    hall->SetEnabled(false);
    hall->SetEnabled(true);
    EXPECT_EQ(HallSupport::HandlersOf(hall), enabled);
    // One press, one box.
    KOTRIL_MainMenuButtons::OnButtonNewCard.Raise();
    driver->Step();
    EXPECT_EQ(HallSupport::CountObjectsNamed("MessageBoxLarge"), 1);
}

// Starts each test from an offline hall that is logged on and has its buttons enabled. Tests that
// need another starting point, such as a server reply or an edition set before opening, belong on
// HallScreen.
class HallBar : public HallScreen {
protected:
    void SetUp() override {
        HallScreen::SetUp();
        Offline();
        connected = false;  // offline the reachability flag stays off
        PlayerPrefs::SetInt("_tutorial1", 1);
        OpenHall();
        ASSERT_TRUE(LoggedOn());
        // The logon flag can be set before the buttons are usable, so the two are awaited
        // separately.
        ASSERT_TRUE(driver->RunUntil([this] { return hall->ButtonsEnabled(); }, 2));
        driver->Step();  // the bar switches its buttons on in its next update
    }
    // Asks the current hall each time, so it stays right after a loop has rebuilt the scene.
    KOTRIL_MainMenuButtons* Bar() { return hall->_buttonsScripts.Get(); }
};

// An open box wins over a request to enable. The bar is tried with the box open and again once it
// is closed. The scroll is tried the other way round: it is shown to switch on first, so its
// staying off afterwards can only come from the box.
TEST_F(HallBar, EnableStaysOffWhileAMessageBoxIsOpen) {
    hall->ShowMessageBox("", "x", 0);
    driver->Step();
    Bar()->Enable(true);
    EXPECT_FALSE(Bar()->Enable());
    Tap("MainMenu/MessageBox/button");
    driver->Step();
    Bar()->Enable(true);
    EXPECT_TRUE(Bar()->Enable());
    hall->_hallScroll->Enabled(true);
    EXPECT_TRUE(hall->_hallScroll->Enabled());
    hall->ShowMessageBox("", "x", 0);
    hall->_hallScroll->Enabled(true);
    EXPECT_FALSE(hall->_hallScroll->Enabled());
}

// Offline the default box handler always takes the play path, which logs the player on again.
TEST_F(HallBar, OfflineDefaultBoxOkLogsOnAgain) {
    // Counts logon events because the player is already logged on: the static flag is true from
    // the start and would prove nothing. Exactly one more event is awaited after the OK.
    const auto logons = [this] { return std::count(events.begin(), events.end(), "OnLogon(1)"); };
    const auto before = logons();
    hall->ShowMessageBox("", "x", 0);
    driver->Step();
    Tap("MainMenu/MessageBox/button");
    ASSERT_TRUE(RunUntil([&] { return logons() == before + 1; }, 300));
    ASSERT_TRUE(driver->RunUntil([this] { return hall->ButtonsEnabled(); }, 3));
}

// The second half is the control: the same tap on the same path opens the deck overlay once the
// bar is enabled, so the first tap failed because of the disabled bar and not because it missed.
TEST_F(HallBar, DisabledBarButtonsCannotBePressed) {
    hall->Disable();
    driver->Step();
    Tap("MainMenu/Buttons/Deck");
    driver->Step(5);
    EXPECT_EQ(Dump(*hall), "open=- bar=off pan=off state=kWaitDownloadCards logon=1 overlay=-");
    Bar()->Enable(true);
    driver->Step();
    Tap("MainMenu/Buttons/Deck");
    EXPECT_EQ(Dump(*hall), "open=- bar=off pan=off state=kWaitDownloadCards logon=1 overlay=LoadingToDeck");
}

// The exit question comes up unless a box is already open, even with the bar disabled. Closing the
// side view is stricter and needs the bar enabled with no box. So row one asks and closes the
// view, row two does neither, and row three asks but leaves the view open.
TEST_F(HallBar, BackKeyTable) {
    struct Case {
        const char* name;
        bool barEnabled;
        bool boxOpen;
        int questions;
    };
    const Case cases[] = {
        {"bar enabled", true, false, 1},
        {"a box open", true, true, 0},
        {"bar disabled, no box", false, false, 1},
    };
    for (const Case& c : cases) {
        // Opens the side view, so that each row can see whether the back key closed it.
        hall->HandleButtons_OnButtonVS();
        if (c.boxOpen) hall->ShowMessageBox("", "x", 0);
        if (!c.barEnabled) hall->Disable();
        if (c.barEnabled && !c.boxOpen) Bar()->Enable(true);
        driver->Step();
        driver->Back();
        driver->Step(2);
        EXPECT_EQ(HallSupport::CountObjectsNamed("MessageExit"), c.questions) << c.name;
        if (c.questions) {
            EXPECT_EQ(HallSupport::OpenBox(*hall).text, Util_Texts::getText(20041)) << c.name;
        }
        // The side view is closed only by the hall's own back check, which needs the bar enabled.
        EXPECT_EQ(driver->IsActive("MainMenu/SideView"), !(c.barEnabled && !c.boxOpen)) << c.name;
        // Closes whichever box the row left open, then waits past the half second after which the
        // hall takes input again, so the next row starts clean.
        if (c.questions)
            Tap("MainMenu/MessageExit/buttonNo");
        else
            Tap("MainMenu/MessageBox/button");
        driver->RunFor(0.6f);
    }
}

// Brackets the delay after No: the buttons are still off at 0.4 s and on again at 0.6 s, while the
// side view closes at once. In the second part the back key alone must not quit; only OK does, and
// it leaves a log line.
TEST_F(HallBar, NoGivesTheHallBackAfterHalfASecondAndOkQuits) {
    hall->HandleButtons_OnButtonVS();
    hall->HandleController_OnButtonBack(nullptr);
    driver->Step();
    EXPECT_FALSE(hall->ButtonsEnabled());
    hall->HandleButtons_OnButtonVS();
    Tap("MainMenu/MessageExit/buttonNo");
    EXPECT_FALSE(driver->IsActive("MainMenu/SideView"));
    driver->RunFor(0.4f);
    EXPECT_FALSE(hall->ButtonsEnabled());
    driver->RunFor(0.2f);
    EXPECT_TRUE(hall->ButtonsEnabled());

    LogCapture log;
    driver->Back();
    driver->Step(2);
    EXPECT_FALSE(Engine::QuitRequested());
    Tap("MainMenu/MessageExit/button");
    EXPECT_TRUE(Engine::QuitRequested());
    bool logged = false;
    for (const auto& line : log.Lines()) logged |= line.text == "hall: the player quits";
    EXPECT_TRUE(logged);
}

// Closing the box must open no page. The 0.6 s wait lets the hall accept input again before the
// second press, whose OK opens the page exactly once.
TEST_F(HallBar, NewCardBoxOpensThePageOnlyFromItsOk) {
    Tap("MainMenu/Buttons/NewCard");
    HallSupport::Box box = HallSupport::OpenBox(*hall);
    EXPECT_EQ(box.caption, Util_Texts::getText(20014));
    EXPECT_EQ(box.text, Util_Texts::getText(20028) + "\n" + Util_Texts::getText(20029) + "\n" +
                            Util_Texts::getText(20030) + "\n" + Util_Texts::getText(20031));
    EXPECT_EQ(box.priority, 5);
    Tap("MainMenu/MessageBoxLarge/Chiudi");
    EXPECT_TRUE(WebPage::Opened().empty());
    EXPECT_FALSE(hall->_messageBox);
    driver->RunFor(0.6f);
    Tap("MainMenu/Buttons/NewCard");
    Tap("MainMenu/MessageBoxLarge/OK");
    EXPECT_EQ(WebPage::Opened(), std::vector<std::string>{KOTRIL_Urls::kNewCard});
}

TEST_F(HallBar, LoadingOverlaysLoadTheirScenes) {
    struct Case {
        const char* button;
        const char* scene;
    };
    const Case cases[] = {
        {"Deck", "FakeMainMenuDeckManagement"},
        {"Shop", "FakeBazar"},
        {"Training", "FakeDungeonMenu"},
    };
    for (const Case& c : cases) {
        // A fresh hall for each row: SetUp here also logs on and enables the bar, and the scene
        // history has to be empty for the size check to mean one load per button.
        TearDown();
        SetUp();
        Tap(std::string("MainMenu/Buttons/") + c.button);
        ASSERT_TRUE(driver->RunUntil([] { return !SceneManager::History().empty(); }, 3)) << c.button;
        EXPECT_EQ(SceneManager::History().back(), c.scene) << c.button;
        EXPECT_EQ(SceneManager::History().size(), 1u) << c.button;
        // Only the shop is told which page to return to; for the other two the field must stay
        // empty.
        EXPECT_EQ(game->prevPage, std::string(c.button) == "Shop" ? "MainMenu" : "") << c.button;
    }
}

TEST_F(HallScreen, EachLoadingOverlayLoadsItsSceneInBothEditions) {
    using C = KOTRIL_MainMenuController;
    struct Case {
        // Pointer to member, so a row can name the overlay to switch on. Activating it directly
        // tests the overlay's own loading, with no button press or logon involved.
        Ref<GameObject> C::*overlay;
        bool italian;
        const char* scene;
    };
    const Case cases[] = {
        {&C::_loadingToDeckGame, false, "FakeMainMenuDeck"},
        {&C::_loadingToDeckGame, true, "FakeMainMenuDeck"},
        {&C::_loadingToDeck, false, "FakeMainMenuDeckManagement"},
        {&C::_loadingToDeck, true, "FakeMainMenuDeckManagement.IT"},
        {&C::_loadingToGame, true, "FakeGame"},
        {&C::_loadingToShop, true, "FakeBazar"},
        {&C::_loadingToDungeon, false, "FakeDungeonMenu"},
        {&C::_loadingToDungeon, true, "FakeDungeonMenu.IT"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The edition has to be set before the hall is opened.
        GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>()->_isItalian = c.italian;
        OpenHall();
        (hall->*c.overlay)->SetActive(true);
        ASSERT_TRUE(driver->RunUntil([] { return !SceneManager::History().empty(); }, 3)) << c.scene;
        EXPECT_EQ(SceneManager::History(), std::vector<std::string>{c.scene}) << c.italian;
    }
}

TEST_F(HallBar, CoinStoreMakesTheHallInertUntilItCloses) {
    // Offline the counter has no store button; the window opens all the same.
    driver->Find("MainMenu/Gui/CoinStore")->SetActive(true);
    ASSERT_TRUE(driver->IsActive("MainMenu/Gui/CoinStore"));
    EXPECT_FALSE(hall->ButtonsEnabled());
    // Overwritten so that the kWaitAction expected at the end must have been set by closing the
    // store and is not left from before.
    hall->_state = KOTRIL_MainMenuController::State::kUnkow;
    // Busy until the store has answered.
    ASSERT_TRUE(driver->RunUntil([this] { return !driver->IsActive("MainMenu/Gui/CoinStore/Working"); }, 1));
    Tap("MainMenu/Gui/CoinStore/Close");
    driver->RunFor(0.6f);
    EXPECT_EQ(Dump(*hall), "open=- bar=on pan=off state=kWaitAction logon=1 overlay=-");
}

TEST_F(HallBar, TrainingWaitsWhileAPanelIsOpen) {
    // A bare object in the settings slot is enough to count as an open panel. Training must then
    // load nothing for the whole two seconds, and the buttons stay enabled.
    hall->_settings = Ref<GameObject>(GameObject::Create("More", driver->Find("MainMenu")));
    Tap("MainMenu/Buttons/Training");
    driver->RunFor(2);
    EXPECT_TRUE(SceneManager::History().empty());
    EXPECT_TRUE(hall->ButtonsEnabled());
}

// Calls the handlers directly. The match id is read between the two calls, since the second
// replaces 33 with -1 and also sets the remote player to 2. The scene is awaited last, and exactly
// one load is expected.
TEST_F(HallBar, MatchShortcutsWriteTheHandOver) {
    hall->HandleButtons_OnButtonAcceptChallenge();
    EXPECT_EQ(game->MatchId(), 33);
    hall->HandleButtons_OnButtonCreateGame();
    EXPECT_EQ(game->MatchId(), -1);
    EXPECT_EQ(game->IdPlayerRemote(), 2);
    ASSERT_TRUE(driver->RunUntil([] { return !SceneManager::History().empty(); }, 3));
    EXPECT_EQ(SceneManager::History(), std::vector<std::string>{"FakeMainMenuDeck"});
}

// The player is already logged on here, yet a failed write still brings up the login dialog, with
// the error box over a hall whose buttons are off.
TEST_F(HallBar, FailedPictureWriteForcesTheLoginDialogAndItsBox) {
    Util_Texture2D::OnWriteFile.Raise("pictures/x.png");
    driver->Step();
    const HallSupport::Box box = HallSupport::OpenBox(*hall);
    EXPECT_EQ(box.caption, Util_Texts::getText(7));
    EXPECT_EQ(box.text, Util_Texts::getText(25));
    EXPECT_EQ(box.priority, 1);
    EXPECT_TRUE(driver->IsActive("MainMenu/DialogLogin"));
    EXPECT_FALSE(hall->ButtonsEnabled());
}

// From a fresh data folder: the offline login and logon, the bar enabled, the back key's question, OK quits;
// and the configured server hears nothing of it.
TEST_F(HallScreen, OfflineVisitEndsWithTheExitQuestion) {
    Offline();
    OpenHall();
    EXPECT_EQ(HallSupport::ReadOverlay(*driver, *hall), Texts({3000, 3001, 3002, 3003}));
    EXPECT_FALSE(hall->_tutorial);
    ASSERT_TRUE(LoggedOn());
    ASSERT_TRUE(driver->RunUntil([this] { return hall->ButtonsEnabled(); }, 2));
    driver->Back();
    driver->Step(2);
    EXPECT_EQ(HallSupport::OpenBox(*hall).text, Util_Texts::getText(20041));
    Tap("MainMenu/MessageExit/button");
    EXPECT_TRUE(Engine::QuitRequested());
    // gtest evaluates the streamed part only when the check fails, so at(0) is never reached on an
    // empty list.
    EXPECT_TRUE(server->Requests().empty()) << server->Requests().at(0).path;
}

TEST_F(HallScreen, RememberedCredentialsLogOnAndAChangedVersionWaitsForItsAlert) {
    server->Reply(Script("alert_version_changed.php"), "<result><changed_version value=\"true\"/></result>");
    Remember("Mara", "Wv8rTq");
    OpenHall();
    // A remembered player meets the black-card introduction once, before the logon.
    EXPECT_EQ(HallSupport::ReadOverlay(*driver, *hall), Texts({30150, 30151, 30152, 30153, 30154, 30155}));
    // The alert must come before the logon counts as done: the login request has been sent with
    // the stored user name, but the flag stays false until the alert's exit is tapped. Then the
    // logon completes and the check is recorded as the first.
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(hall->_alert); }, 900));
    EXPECT_EQ(server->RequestsTo(Script("login.php")).at(0).Field("username"), "Mara");
    EXPECT_FALSE(KOTRIL_GameData::Logon);
    Tap("MainMenu/AlertChangedVersion/buttonExit");
    EXPECT_TRUE(LoggedOn());
    EXPECT_EQ(CheckAlertRecord(), 1);
    EXPECT_TRUE(driver->IsActive("MainMenu/buttonLogout"));
}

}  // namespace
