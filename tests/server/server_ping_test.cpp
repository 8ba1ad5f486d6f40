// The two monitors that no screen uses: the GET loop and the page check.
#include "server/server_ping.h"

#include <atomic>

#include "server/server_check_internet_connection.h"
#include "server_fixture.h"

namespace {

// One handler answers both the script that the GET loop asks for and the root page that the page
// check loads, so clearing up turns both from 200 to 500 at the same moment.
class SpareMonitors : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        KOTRIL_ServerPing::ResetForTests();
        up = std::make_shared<std::atomic<bool>>(true);
        // The handler holds its own shared_ptr, so the flag lives as long as the handler does and
        // not just as long as the fixture's member.
        auto state = up;
        const auto handler = [state](const FakeRequest&) {
            return *state ? FakeResponse{200, "ok"} : FakeResponse{500, ""};
        };
        server->Handle(Script("test_connection.php"), handler);
        server->Handle("/", handler);
    }
    void TearDown() override {
        KOTRIL_ServerPing::ResetForTests();
        ServerFixture::TearDown();
    }
    std::shared_ptr<std::atomic<bool>> up;
    std::vector<std::string> log;
};

TEST_F(SpareMonitors, TheGetLoopReportsEachSuccessAndOneErrorPerRun) {
    KOTRIL_ServerPing::OnPingDone.Add(nullptr, &log, [this] { log.push_back("done"); });
    KOTRIL_ServerPing::OnPingError.Add(nullptr, &log, [this] { log.push_back("error"); });
    GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPing>();
    ASSERT_TRUE(RunUntil([&] { return KOTRIL_ServerPing::IsConnect(); }));
    *up = false;
    // The first request succeeds and the later ones get 500. By the fourth request more than one
    // failure has had the chance to report, so a single error entry shows that a run of failures
    // is raised once.
    ASSERT_TRUE(
        RunUntil([&] { return server->RequestsTo(Script("test_connection.php")).size() >= 4; }, 3000));
    EXPECT_EQ(log, (std::vector<std::string>{"done", "error"}));
    EXPECT_FALSE(KOTRIL_ServerPing::IsConnect());
    EXPECT_EQ(server->RequestsTo(Script("test_connection.php")).at(0).method, "GET");
}

TEST_F(SpareMonitors, ThePageCheckReportsTheFirstResultAndEveryChange) {
    KOTRIL_ServerCheckInternetConnection::OnInternetOnLine.Add(nullptr, &log,
                                                               [this] { log.push_back("on"); });
    KOTRIL_ServerCheckInternetConnection::OnInternetOffLine.Add(nullptr, &log,
                                                                [this] { log.push_back("off"); });
    auto* check = GameObject::Create("Check")->AddComponent<KOTRIL_ServerCheckInternetConnection>();
    EXPECT_EQ(check->State(), KOTRIL_ServerCheckInternetConnection::StateConnection::kUnkown);
    // Three page loads while the server is up leave just one "on" in the log: the first success
    // changes the state from kUnkown, and the repeats change nothing.
    ASSERT_TRUE(RunUntil([&] { return server->RequestsTo("/").size() >= 3; }, 3000));
    *up = false;
    ASSERT_TRUE(RunUntil([&] { return !log.empty() && log.back() == "off"; }, 3000));
    EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(check->State(), KOTRIL_ServerCheckInternetConnection::StateConnection::kOffLine);
}

}  // namespace
