/*
 * Boots the server test scenes against a local HTTPS server and checks what they send and what
 * they log. The account and the target address reach the scenes through environment variables, so
 * these must be set before a scene is booted. RunUntil then alternates network polling with driver
 * steps until the expected log line appears. The captured log and the on-screen console are
 * searched both for the reply and for the password, which must not show up in either.
 */
#include "server/test_login.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/net/http.h"
#include "server/server_test_scenes.h"
#include "support/fake_server.h"

namespace {

// Ordinary log text would hardly contain this string, so finding it in a log means that the
// password was written there.
const char* kPassword = "qzxwvk";

class ServerTestComponents : public ::testing::Test {
protected:
    void SetUp() override {
        Http::SetTrustedCaFile(FakeServer::CaFile());
        std::string origin = server.BaseUrl();
        // Drops the trailing slash of the base address, since an origin ends with the host and
        // port.
        origin.pop_back();
        ASSERT_TRUE(KOTRIL_Urls::SetOrigin(origin));
        server.Reply("/qv/scripts/login.php", "<result><error id=\"0\"/></result>");
        setenv("KOTRIL_TEST_USER", "devtester", 1);
        setenv("KOTRIL_TEST_PASSWORD", kPassword, 1);
        setenv("KOTRIL_TEST_POST_URL", server.Url("/qv/scripts/login.php").c_str(), 1);
        console = GameObject::Create("Console")->AddComponent<DebugConsole>();
    }
    void TearDown() override {
        // The network stops first, while the fake server still exists, because members are
        // destroyed after TearDown. The certificate file, origin and variables are process-wide
        // and would otherwise carry over into later tests.
        Http::Shutdown();
        Http::SetTrustedCaFile("");
        KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
        unsetenv("KOTRIL_TEST_USER");
        unsetenv("KOTRIL_TEST_PASSWORD");
        unsetenv("KOTRIL_TEST_POST_URL");
    }
    bool RunUntil(const std::function<bool()>& cond) {
        for (int i = 0; i < 600; ++i) {
            if (cond()) return true;
            Http::WaitAndPoll(5);
            driver.Step();
        }
        // The last of the 600 rounds may have met the condition, so it is tested once more.
        return cond();
    }
    bool ConsoleHas(const std::string& text) const {
        for (const auto& line : console->Logs())
            if (line._text.find(text) != std::string::npos) return true;
        return false;
    }

    HeadlessDriver driver{ServerTestScenes::Register};
    FakeServer server{FakeServer::kHttps};
    Ref<DebugConsole> console;
};

TEST_F(ServerTestComponents, LoginPostsTheAccountAsAFormAndNeverLogsThePassword) {
    LogCapture log;
    ASSERT_TRUE(driver.Boot("TestServerLogin"));
    // The console was created in SetUp, so this also checks that it survived the change of scene.
    ASSERT_TRUE(console);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("*** query time: "); }));
    auto requests = server.RequestsTo("/qv/scripts/login.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_TRUE(requests[0].query.empty());
    EXPECT_EQ(requests[0].Field("username"), "devtester");
    EXPECT_EQ(requests[0].Field("password"), kPassword);
    // Gives the console one more step to take in the reply before its lines are searched.
    driver.Step();
    EXPECT_TRUE(ConsoleHas("<result><error id=\"0\"/></result>"));
    EXPECT_FALSE(log.Contains(kPassword));
    for (const auto& line : console->Logs()) EXPECT_EQ(line._text.find(kPassword), std::string::npos);
}

TEST_F(ServerTestComponents, PhpPostAcceptsOnlyHttps) {
    struct Case {
        std::string url;
        bool sent;
    };
    const Case cases[] = {
        {server.Url("/qv/scripts/login.php"), true},
        {"http://127.0.0.1:" + std::to_string(server.Port()) + "/qv/scripts/login.php", false},
        {"ftp://127.0.0.1/x", false},
        {"login.php", false}};
    for (const Case& c : cases) {
        // Without this the accepted request of the first row would still be listed and the refused
        // rows would fail.
        server.ClearRequests();
        setenv("KOTRIL_TEST_POST_URL", c.url.c_str(), 1);
        LogCapture log;
        ASSERT_TRUE(driver.Boot("TestPHPPost"));
        if (c.sent) {
            ASSERT_TRUE(RunUntil([&] { return log.Contains("<result>"); })) << c.url;
            EXPECT_EQ(server.RequestsTo("/qv/scripts/login.php").at(0).Field("password"), kPassword);
        } else {
            // A refused address gives no reply to wait for, so a few rounds give an unwanted
            // request time to arrive before the list is checked.
            for (int i = 0; i < 5; ++i) {
                Http::WaitAndPoll(2);
                driver.Step();
            }
            EXPECT_TRUE(server.Requests().empty()) << c.url;
            EXPECT_TRUE(log.Contains("configured game server")) << c.url;
        }
        EXPECT_FALSE(log.Contains(kPassword));
    }
}

TEST_F(ServerTestComponents, EveryServerSceneBootsWithoutErrors) {
    // Without a user name no account is configured, and the final check shows that none of the
    // booted scenes contacts the server in that state.
    unsetenv("KOTRIL_TEST_USER");
    for (const std::string& name : ServerTestScenes::Names()) {
        if (name == "TestPHPPost") continue;
        LogCapture log;
        ASSERT_TRUE(driver.Boot(name)) << name;
        driver.Step(3);
        EXPECT_EQ(log.Count(LogLevel::kError), 0u) << name;
    }
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
