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
    int doneFrame = -1;     // the frame in which the transfer was seen to end
    int resumedFrame = -1;  // the frame in which the routine went on
    std::string text;
    std::string error;

    void Start() override { StartRoutine(Fetch(url)); }

private:
    Routine Fetch(std::string address) {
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
