// Transfers awaited from routines in the frame loop.
#include <gtest/gtest.h>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"
#include "platform/net/http.h"
#include "support/fake_server.h"

namespace {

class Requester : public Component {
public:
    std::string url;
    int sentFrame = -1;     // the frame in which the request went out
    int doneFrame = -1;     // the frame in which the transfer was seen to end
    int resumedFrame = -1;  // the frame in which the routine went on
    std::string text;
    std::string error;

    void Start() override { StartRoutine(Fetch(url)); }

private:
    Routine Fetch(std::string address) {
        sentFrame = Time::frameCount;
        HttpTransfer t = Http::Post(address, HttpForm().Add("version", "1"));
        t->OnDone([this] { doneFrame = Time::frameCount; });
        co_await *t;
        resumedFrame = Time::frameCount;
        text = t->Text();
        error = t->Error();
    }
};

TEST(HttpRoutine, ResumesInTheFrameTheTransferEnds) {
    FakeServer server(FakeServer::kHttps);
    server.Install();
    server.Reply("/scripts/ping.php", "pong", "text/plain");
    HeadlessDriver driver;
    GameObject* go = GameObject::Create("Requester");
    Requester* r = go->AddComponent<Requester>();
    r->url = Http::Resolve("scripts/ping.php");
    ASSERT_TRUE(driver.RunUntil([&] { return r->resumedFrame >= 0; }, 10));
    EXPECT_EQ(r->text, "pong");
    EXPECT_EQ(r->error, "");
    EXPECT_EQ(r->resumedFrame, r->doneFrame);
    EXPECT_EQ(server.RequestsTo("/scripts/ping.php").at(0).Field("version"), "1");
    FakeServer::Uninstall();
}

// Headless frames wait in real time for a reply the loopback server gives at once, so it lands in the frame
// after the request however long a busy machine takes to answer; a reply held on purpose lets them go on.
TEST(HttpRoutine, ALoopbackReplyLandsInTheNextFrameUnlessTheServerHoldsIt) {
    const struct {
        const char* name;
        FakeServer::Handler handler;
        bool held;
    } cases[] = {
        {"answered at once",
         [](const FakeRequest&) {
             return FakeResponse{200, "pong"};
         },
         false},
        {"held on purpose",
         [](const FakeRequest&) {
             FakeResponse r{200, "pong"};
             r.delaySeconds = 0.4;
             return r;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.Handle("/scripts/ping.php", c.handler);
        HeadlessDriver driver;
        Requester* r = GameObject::Create("Requester")->AddComponent<Requester>();
        r->url = server.Url("/scripts/ping.php");
        driver.Step(2);  // the request goes out in the first frame
        ASSERT_GE(r->sentFrame, 0);
        if (c.held) {
            EXPECT_EQ(r->resumedFrame, -1);
            ASSERT_TRUE(driver.RunUntil([&] { return r->resumedFrame >= 0; }, 60));
            EXPECT_GT(r->resumedFrame, r->sentFrame + 1);
        } else {
            EXPECT_EQ(r->resumedFrame, r->sentFrame + 1);
        }
        EXPECT_EQ(r->text, "pong");
    }
}

TEST(HttpRoutine, DestroyingTheObjectCancelsItsTransfer) {
    FakeServer server;
    server.Hang("/scripts/slow.php", 10.0);
    HeadlessDriver driver;
    GameObject* go = GameObject::Create("Requester");
    Requester* r = go->AddComponent<Requester>();
    r->url = server.Url("/scripts/slow.php");
    ASSERT_TRUE(driver.RunUntil([&] { return !server.Requests().empty(); }, 10));
    EXPECT_EQ(Http::RunningCount(), 1);
    Object::Destroy(go);
    driver.Step(2);
    EXPECT_EQ(Http::RunningCount(), 0);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

}  // namespace
