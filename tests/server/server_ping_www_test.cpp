// The reachability monitor, the connectivity icon and the presence badge.
#include "server/server_ping_www.h"

#include <atomic>

#include "server/avatar_check_online.h"
#include "server/game_version.h"
#include "server/menu_update_wifi.h"
#include "server_fixture.h"

namespace {

// Subscribes while enabled and writes what it hears to the test's log. The log pointer must be set
// before an event arrives, because Done and Error use it unchecked.
struct PingListener : Component {
    std::vector<std::string>* log = nullptr;
    bool listenToErrors = true;
    void OnEnable() override {
        KOTRIL_ServerPingWWW::OnPingDone.Add(this, &PingListener::Done);
        // Read at the moment of enabling, so changing listenToErrors later has no effect until the
        // object is switched off and on again.
        if (listenToErrors) KOTRIL_ServerPingWWW::OnPingError.Add(this, &PingListener::Error);
    }
    void OnDisable() override {
        KOTRIL_ServerPingWWW::OnPingDone.Remove(this, &PingListener::Done);
        KOTRIL_ServerPingWWW::OnPingError.Remove(this, &PingListener::Error);
    }
    void Done() { log->push_back("done"); }
    void Error() { log->push_back("error"); }
};

// Runs the monitor against a script whose answer can be changed in mid-test. It starts as kDown,
// so a test that wants a reachable server has to set kUp itself.
class Reachability : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        KOTRIL_ServerPingWWW::ResetForTests();
        up = std::make_shared<std::atomic<int>>(kDown);
        auto state = up;
        // Three answers are possible: kDown gives 500 with a body, kUp gives 200 with a body, and
        // kEmpty gives 200 without one. The last separates a check of the status from a check of
        // the body.
        server->Handle(Script("test_connection.php"), [state](const FakeRequest&) {
            if (*state == kDown) return FakeResponse{500, "no"};
            return FakeResponse{200, *state == kEmpty ? "" : "ok"};
        });
    }
    void TearDown() override {
        KOTRIL_ServerPingWWW::ResetForTests();
        ServerFixture::TearDown();
    }
    KOTRIL_ServerPingWWW* AddMonitor(const char* name = "Ping") {
        return GameObject::Create(name)->AddComponent<KOTRIL_ServerPingWWW>();
    }
    // Switching the object off, filling in the fields and switching it on again makes OnEnable run
    // with the final values. Otherwise an Error subscription made with the default would stay in
    // place, and an event could meet a null log.
    PingListener* AddListener(bool errors = true) {
        auto* o = GameObject::Create("Listener");
        auto* l = o->AddComponent<PingListener>();
        o->SetActive(false);
        l->log = &log;
        l->listenToErrors = errors;
        o->SetActive(true);
        return l;
    }
    std::size_t Checks() const { return server->RequestsTo(Script("test_connection.php")).size(); }
    // Waits until n checks have been answered (the next one has been sent).
    bool AnsweredChecks(std::size_t n) {
        // The count n runs from the start of the test, not from this call: AnsweredChecks(3) waits
        // until the server has seen four requests. Callers that want a new answer therefore pass
        // Checks() + 1.
        return RunUntil([&] { return Checks() >= n + 1; }, 3000);
    }

    static constexpr int kDown = 0, kUp = 1, kEmpty = 2;
    std::shared_ptr<std::atomic<int>> up;
    std::vector<std::string> log;
};

TEST_F(Reachability, OneErrorPerRunOfFailuresAndADoneForEverySuccess) {
    AddListener();
    AddMonitor();
    ASSERT_TRUE(AnsweredChecks(3));
    EXPECT_EQ(log, (std::vector<std::string>{"error"}));
    EXPECT_FALSE(KOTRIL_ServerPingWWW::IsConnect());

    *up = kUp;
    // The last request counted here may already have been answered with 500. Waiting for one more
    // answer guarantees a check that was sent after the flag changed.
    const std::size_t sent = Checks();
    ASSERT_TRUE(AnsweredChecks(sent + 1));
    EXPECT_TRUE(KOTRIL_ServerPingWWW::IsConnect());
    // An empty body is a failure even with a good status.
    *up = kEmpty;
    ASSERT_TRUE(RunUntil([&] { return !KOTRIL_ServerPingWWW::IsConnect(); }, 3000));
    EXPECT_EQ(log.front(), "error");
    EXPECT_EQ(log.back(), "error");
    // One error belongs to the opening run and one to the run begun by the empty body, since a
    // success in between lets the next failure be raised again. The number of successes depends on
    // timing, so it has just a lower bound.
    EXPECT_EQ(std::count(log.begin(), log.end(), "error"), 2);
    EXPECT_GE(std::count(log.begin(), log.end(), "done"), 1);
    EXPECT_EQ(server->RequestsTo(Script("test_connection.php")).at(0).Field("version"), "1");
}

TEST_F(Reachability, AFailureNobodyHearsIsRaisedAgainOnceSomeoneListens) {
    AddListener(/*errors=*/false);
    AddMonitor();
    ASSERT_TRUE(AnsweredChecks(1));
    EXPECT_TRUE(log.empty());
    // The run of failures began before this listener existed. It still hears an error, because a
    // failure raised with no error listener does not use up the one report of the run.
    AddListener();
    const std::size_t sent = Checks();
    ASSERT_TRUE(AnsweredChecks(sent + 1));
    EXPECT_EQ(log, (std::vector<std::string>{"error"}));
}

TEST_F(Reachability, ChecksAreTwoSecondsApartAndASecondMonitorNeverChecks) {
    AddMonitor("First");
    AddMonitor("Second");
    driver->Step(1);
    EXPECT_FALSE(driver->Exists("Second"));
    *up = kUp;
    // The first check waits out the interval as well: after one step and 1.9 seconds nothing has
    // been sent yet.
    driver->RunFor(1.9f);
    EXPECT_EQ(Checks(), 0u);
    ASSERT_TRUE(AnsweredChecks(2));
    // The wait ends as soon as the third request arrives, and the gap before a fourth makes the
    // exact count dependable. Checks from a second monitor would raise it.
    EXPECT_EQ(Checks(), 3u);
    // Disabled, it stops checking and keeps its last result.
    driver->Find("First")->SetActive(false);
    Settle(400);
    EXPECT_EQ(Checks(), 3u);
    EXPECT_TRUE(KOTRIL_ServerPingWWW::IsConnect());
}

TEST_F(Reachability, OfflineNothingIsSentAndTheIconRemovesItself) {
    // The script would answer with success here, so zero requests and no connection show that the
    // check is skipped, not that it failed.
    Offline();
    *up = kUp;
    AddMonitor();
    auto* icon = GameObject::Create("Wifi")->AddComponent<KOTRIL_MenuUpdateWifi>();
    Settle(400);
    EXPECT_EQ(Checks(), 0u);
    EXPECT_FALSE(KOTRIL_ServerPingWWW::IsConnect());
    EXPECT_FALSE(driver->Exists("Wifi"));
    (void)icon;
}

TEST_F(Reachability, TheIconFollowsTheMonitor) {
    auto* root = GameObject::Create("Wifi");
    auto* on = GameObject::Create("on", root);
    auto* off = GameObject::Create("off", root);
    auto* icon = root->AddComponent<KOTRIL_MenuUpdateWifi>();
    icon->_on = on;
    icon->_off = off;
    AddMonitor();
    driver->Step(1);
    // No check has been answered after one step, and until a success arrives the icon shows its
    // off mark.
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    *up = kUp;
    ASSERT_TRUE(RunUntil([&] { return on->ActiveSelf(); }, 3000));
    EXPECT_FALSE(off->ActiveSelf());
    *up = kDown;
    ASSERT_TRUE(RunUntil([&] { return off->ActiveSelf(); }, 3000));
    EXPECT_FALSE(on->ActiveSelf());
}

// Each expected text has one digit per mark, in the order off, on, other. A bot counts as the same
// version whatever its number, and a dungeon opponent shows no mark at all.
TEST_F(Reachability, PresenceBadgeTable) {
    auto* version = GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
    // The game's version is text and the avatar's is a float. The values 1.5 and 2.0 are exact in
    // binary, so no row depends on rounding.
    version->_version = "1.5";
    struct Case {
        const char* name;
        bool online;
        float version;
        bool bot;
        bool dungeon;
        const char* shown;  // offline, online, different version
    };
    const Case cases[] = {
        {"same version online", true, 1.5f, false, false, "010"},
        {"same version offline", false, 1.5f, false, false, "100"},
        {"bot of another version online", true, 2.0f, true, false, "010"},
        {"bot of another version offline", false, 2.0f, true, false, "100"},
        {"another version", true, 2.0f, false, false, "001"},
        {"dungeon opponent", true, 1.5f, false, true, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* figure = GameObject::Create("Figure");
        // The badge is given no references to its marks, so they must exist as children of the
        // figure before the step that follows its creation.
        GameObject* marks[3] = {GameObject::Create("off", figure), GameObject::Create("on", figure),
                                GameObject::Create("other", figure)};
        auto* badge = figure->AddComponent<KOTRIL_AvatarCheckOnline>();
        driver->Step(1);
        // A different-version mark left on from before is hidden again.
        auto avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        avatar->_online = c.online;
        avatar->_version = c.version;
        avatar->_isBot = c.bot;
        avatar->_dungeon = c.dungeon;
        badge->CheckOnline(avatar);
        // The null call comes after the real one, so a row passes only if a null avatar leaves the
        // marks as the real avatar set them.
        badge->CheckOnline(nullptr);
        driver->Step(1);
        std::string shown;
        for (GameObject* m : marks) shown += m->ActiveSelf() ? "1" : "0";
        EXPECT_EQ(shown, c.shown);
        Object::Destroy(figure);
        driver->Step(1);
    }
}

}  // namespace
