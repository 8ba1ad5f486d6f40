/*
 * Runs the Http client against a FakeServer in the same process and compares what each side saw. A
 * request returns a transfer handle at once; the transfer advances and its listeners run only
 * while the client is polled, so tests pump until the handle is done before reading it. Covered
 * are form encoding, pictures, failures, size and time limits, TLS checks, connection reuse, and
 * the ways a transfer can end early. Limits, trusted authority and base address are shared by the
 * process, so a test that changes them affects later ones unless they are put back.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_server.h"
#include "support/net_pump.h"
#include "support/temp_dir.h"

namespace {

// Trusts the fake server's certificate authority during each test. Teardown ends whatever still
// runs before the authority and the limits are put back, so a test may change limits freely and
// may leave transfers unfinished.
class HttpTest : public testing::Test {
protected:
    void SetUp() override { Http::SetTrustedCaFile(FakeServer::CaFile()); }
    void TearDown() override {
        Http::Shutdown();
        Http::SetTrustedCaFile("");
        Http::SetLimits(Http::kConnectTimeoutSeconds, Http::kNoProgressSeconds);
    }
};

// Three requests to the server's "/ok", one after another, each answered; what the server saw of them.
std::vector<FakeRequest> OkThreeTimes(const FakeServer& server) {
    // Each transfer is finished before the next starts, which lets a later request reuse the
    // connection or TLS session of an earlier one.
    for (int i = 0; i < 3; ++i) {
        HttpTransfer t = Http::Get(server.Url("/ok"));
        // Stopping at the first failure leaves the list short or incomplete; callers check for
        // three entries before they index it.
        if (!PumpUntilDone(t) || !t->Error().empty()) {
            ADD_FAILURE() << "request " << i << " got no answer: " << t->Error();
            break;
        }
    }
    return server.Requests();
}

TEST_F(HttpTest, PostFieldsArriveWithExactlyTheirValues) {
    FakeServer server;
    server.Reply("/scripts/login.php", "<result><error id=\"0\"/></result>");
    // Names and values hold the characters that form encoding gives a meaning (& = + % and space),
    // plus non-ASCII text, an empty value and a number. Any of them left unescaped would split or
    // alter a field.
    HttpForm form;
    form.Add("user", "a&b=c+d e")
        .Add("pass", "p%20 ü€日本")
        .Add("version", "1.2")
        .Add("empty", "")
        .Add("id", 42)
        .Add("k&=+", "v");
    Http::SetBaseUrl(server.BaseUrl());
    HttpTransfer t = Http::Post(Http::Resolve("/scripts/login.php"), form);
    ASSERT_TRUE(PumpUntilDone(t));
    EXPECT_EQ(t->Error(), "");
    EXPECT_EQ(t->Status(), 200);
    EXPECT_EQ(t->Text(), "<result><error id=\"0\"/></result>");
    EXPECT_EQ(t->Progress(), 1.0f);

    auto requests = server.RequestsTo("/scripts/login.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // Compares names, values and order together, so the empty field must arrive too.
    EXPECT_EQ(requests[0].form, form.Fields());
    EXPECT_EQ(requests[0].form[5].second, "v");
}

TEST_F(HttpTest, GetsTextAndPicture) {
    ScopedTempDir temp("http_static");
    const std::filesystem::path& dir = temp.Path();
    // 3 x 2 pixels of 4 bytes make 24. The first and last bytes are marked, so a shifted or
    // shortened buffer shows up.
    PngImage img{3, 2, std::vector<std::uint8_t>(24, 0)};
    img.rgba[0] = 255;
    img.rgba[23] = 7;
    ASSERT_TRUE(Png::WriteFile(dir / "card.png", img));
    std::ofstream(dir / "list.txt") << "a@1\nb@2\n";

    FakeServer server;
    server.ServeFolder("/cards/", dir.string());
    HttpTransfer text = Http::Get(server.Url("/cards/list.txt"));
    HttpTransfer picture = Http::Get(server.Url("/cards/card.png"));
    // Both transfers are pumped together, so they are in progress at the same time.
    ASSERT_TRUE(PumpUntil([&] { return text->IsDone() && picture->IsDone(); }));

    EXPECT_EQ(text->Error(), "");
    EXPECT_EQ(text->Text(), "a@1\nb@2\n");
    EXPECT_FALSE(text->Image());
    ASSERT_TRUE(picture->Image()) << picture->Error();
    EXPECT_EQ(picture->Image()->rgba, img.rgba);
    // Bytes holds the file as it was sent; the decoded pixels come from Image.
    EXPECT_EQ(picture->Bytes().size(), std::filesystem::file_size(dir / "card.png"));
    EXPECT_EQ(server.RequestsTo("/cards/card.png").at(0).method, "GET");
}

TEST_F(HttpTest, FailuresGiveAnErrorTextAndNoReply) {
    FakeServer server;
    server.Fail("/scripts/fail.php", 500);
    server.Fail("/scripts/bad.php", 400);
    server.Drop("/scripts/cut.php");
    // Status is 0 where no HTTP reply came at all: a closed port, or an address that is not HTTP.
    // The cut reply has status 200 and still counts as failed, so callers must look at Error and
    // not at Status alone.
    struct Case {
        std::string url;
        int status;
        std::string error;  // empty: any non-empty text
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(FakeServer::ClosedPort()) + "/x", 0, ""},
        {server.Url("/scripts/fail.php"), 500, "500 Internal Server Error"},
        {server.Url("/scripts/bad.php"), 400, "400 Bad Request"},
        {server.Url("/scripts/none.php"), 404, "404 Not Found"},
        {server.Url("/scripts/cut.php"), 200, ""},
        {"file:///etc/passwd", 0, ""},
    };
    for (const Case& c : cases) {
        HttpTransfer t = Http::Post(c.url, HttpForm().Add("a", "b"));
        ASSERT_TRUE(PumpUntilDone(t)) << c.url;
        EXPECT_EQ(t->Status(), c.status) << c.url;
        EXPECT_FALSE(t->Error().empty()) << c.url;
        if (!c.error.empty()) {
            EXPECT_EQ(t->Error(), c.error) << c.url;
        }
        // Even when the server sent something before the failure, no part of it is handed out.
        EXPECT_TRUE(t->Text().empty()) << c.url;
        EXPECT_TRUE(t->Bytes().empty()) << c.url;
    }
}

TEST_F(HttpTest, TransferWithoutProgressEndsWithAnError) {
    // One second without progress is allowed while the server stays silent for five, so the limit
    // ends the transfer and not a late reply.
    Http::SetLimits(1, 1);
    FakeServer server;
    server.Hang("/scripts/slow.php", 5.0);
    HttpTransfer t = Http::Get(server.Url("/scripts/slow.php"));
    ASSERT_TRUE(PumpUntilDone(t));
    EXPECT_NE(t->Error().find("too slow"), std::string::npos) << t->Error();
    EXPECT_TRUE(t->Text().empty());
}

TEST_F(HttpTest, ReplyPastItsKindsCapStopsWithAnError) {
    FakeServer server;
    // One byte over the text cap: too large for a text request, yet it must pass under the picture
    // cap.
    const std::string big(Http::kMaxTextBytes + 1, 'x');
    server.Reply("/scripts/big.php", big);
    server.Handle("/scripts/endless.php", [](const FakeRequest&) {
        FakeResponse r{200, std::string(64 * 1024, 'y')};
        // The reply never ends, so only a cap checked while data arrives can stop it.
        r.endless = true;
        return r;
    });
    server.Reply("/cards/big.png", big, "image/png");
    server.Reply("/cards/huge.png", std::string(Http::kMaxPictureBytes + 1, 'z'), "image/png");
    const struct {
        const char* path;
        std::size_t cap;
        bool arrives;
    } cases[] = {
        {"/scripts/big.php", Http::kMaxTextBytes, false},      // size declared up front
        {"/scripts/endless.php", Http::kMaxTextBytes, false},  // no size, no end
        {"/scripts/endless.php", Http::kMaxPictureBytes, false},
        {"/cards/big.png", Http::kMaxPictureBytes, true},
        {"/cards/huge.png", Http::kMaxPictureBytes, false},
    };
    for (const auto& c : cases) {
        // The cap comes from the request, not from the reply's content type or path: the same
        // endless path is tried under both caps.
        HttpTransfer t = Http::Get(server.Url(c.path), c.cap);
        ASSERT_TRUE(PumpUntilDone(t)) << c.path;
        if (c.arrives) {
            EXPECT_EQ(t->Error(), "") << c.path;
            EXPECT_EQ(t->Text().size(), big.size()) << c.path;
        } else {
            EXPECT_EQ(t->Error(), "reply too large") << c.path;
            EXPECT_TRUE(t->Text().empty()) << c.path;
        }
    }
    // The text cap is the default for a request that names none.
    HttpTransfer t = Http::Post(server.Url("/scripts/endless.php"), HttpForm().Add("a", "b"));
    ASSERT_TRUE(PumpUntilDone(t));
    EXPECT_EQ(t->Error(), "reply too large");
}

TEST_F(HttpTest, SlowButMovingTransferEndsAtTheDeadline) {
    // The third limit is a deadline of 2 seconds for the whole transfer. A byte every 0.1 s keeps
    // the no-progress limit of 3 s from firing, and all 200 bytes would take 20 s, so only the
    // deadline can end this one.
    Http::SetLimits(1, 3, 2);
    FakeServer server;
    server.Handle("/scripts/trickle.php", [](const FakeRequest&) {
        FakeResponse r{200, std::string(200, 'a')};
        r.byteInterval = 0.1;  // twenty seconds for the whole reply, never a second without a byte
        return r;
    });
    HttpTransfer t = Http::Get(server.Url("/scripts/trickle.php"));
    ASSERT_TRUE(PumpUntilDone(t));
    EXPECT_NE(t->Error().find("timed out"), std::string::npos) << t->Error();
    // Some bytes had arrived by the deadline, but a partial reply is not given out.
    EXPECT_TRUE(t->Text().empty());
}

TEST_F(HttpTest, TlsIsVerified) {
    FakeServer trusted(FakeServer::kHttps);
    FakeServer selfSigned(FakeServer::kHttpsSelfSigned);
    trusted.Reply("/ok", "fine", "text/plain");
    selfSigned.Reply("/ok", "fine", "text/plain");

    HttpTransfer good = Http::Get(trusted.Url("/ok"));
    HttpTransfer refused = Http::Get(selfSigned.Url("/ok"));
    ASSERT_TRUE(PumpUntil([&] { return good->IsDone() && refused->IsDone(); }));
    EXPECT_EQ(good->Error(), "");
    EXPECT_EQ(good->Text(), "fine");
    EXPECT_FALSE(refused->Error().empty());
    EXPECT_TRUE(refused->Text().empty());
    // The certificate is refused during the handshake, so the request itself, with any form data
    // in it, is never sent.
    EXPECT_TRUE(selfSigned.Requests().empty());

    // Without the test authority the test server is a stranger too.
    Http::SetTrustedCaFile("");
    HttpTransfer stranger = Http::Get(trusted.Url("/ok"));
    ASSERT_TRUE(PumpUntilDone(stranger));
    EXPECT_FALSE(stranger->Error().empty());
    // Still the one request from before: a connection or session left from the trusted time must
    // not carry the new request through.
    EXPECT_EQ(trusted.Requests().size(), 1u);
}

TEST_F(HttpTest, ALaterConnectionResumesTheTlsSessionOfAnEarlierOne) {
    // Each reply closes its connection, so every request makes a new one.
    FakeServer server(FakeServer::kHttps);
    server.Handle("/ok", [](const FakeRequest&) {
        FakeResponse reply{200, "fine", "text/plain"};
        reply.closeConnection = true;
        return reply;
    });
    std::vector<FakeRequest> seen = OkThreeTimes(server);
    ASSERT_EQ(seen.size(), 3u);
    // The first connection has no session to resume and does a full handshake; the later two build
    // on what it left.
    EXPECT_FALSE(seen[0].tlsResumed);
    EXPECT_TRUE(seen[1].tlsResumed);
    EXPECT_TRUE(seen[2].tlsResumed);
}

TEST_F(HttpTest, RequestsOneAfterAnotherShareOneConnection) {
    // A new connection costs a TLS handshake on the main thread: one kept open serves the next request.
    FakeServer server(FakeServer::kHttps);
    server.Reply("/ok", "fine", "text/plain");
    std::vector<FakeRequest> seen = OkThreeTimes(server);
    ASSERT_EQ(seen.size(), 3u);
    // The client's port identifies its connection, so equal ports mean the same one was used
    // again.
    EXPECT_EQ(seen[1].clientPort, seen[0].clientPort);
    EXPECT_EQ(seen[2].clientPort, seen[0].clientPort);
}

TEST_F(HttpTest, DoneCallbacksRunOnceInsidePoll) {
    FakeServer server;
    server.Reply("/a", "A", "text/plain");
    server.Reply("/b", "B", "text/plain");
    HttpTransfer first = Http::Get(server.Url("/a"));
    HttpTransfer second;
    int calls = 0;
    // The listener captures locals by reference, so the transfer has to finish before they go out
    // of scope. It starts a new transfer while Poll is still running listeners, which Poll must
    // tolerate.
    first->OnDone([&] {
        ++calls;
        second = Http::Get(server.Url("/b"));  // starting another from a listener is fine
    });
    // The handle second stays empty until the listener has run, hence the test before the call
    // through it.
    ASSERT_TRUE(PumpUntil([&] { return second && second->IsDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second->Text(), "B");

    int late = 0;
    // A listener added after the end is not called on the spot but from the next Poll. The second
    // Poll shows that it is not called again.
    first->OnDone([&] { ++late; });
    EXPECT_EQ(late, 0);
    Http::Poll();
    Http::Poll();
    EXPECT_EQ(late, 1);
}

TEST_F(HttpTest, AbandonedAndAbortedTransfersLeaveNothingRunning) {
    FakeServer server;
    server.Hang("/slow", 10.0);
    bool called = false;
    {
        // This is the only handle, so leaving the block abandons the transfer.
        HttpTransfer t = Http::Get(server.Url("/slow"));
        t->OnDone([&] { called = true; });
        // Waits until the server has the request, so that the transfer is dropped in the middle
        // and not before it began.
        PumpUntil([&] { return !server.Requests().empty(); });
        EXPECT_EQ(Http::RunningCount(), 1);
    }
    EXPECT_EQ(Http::RunningCount(), 0);
    // Gives a listener that was wrongly kept its chance to run; an abandoned transfer must not
    // call back.
    Http::Poll();
    EXPECT_FALSE(called);

    HttpTransfer aborted = Http::Post(server.Url("/slow"), HttpForm().Add("x", "y"));
    aborted->OnDone([&] { called = true; });
    // Abort takes effect at once: the transfer is done and no longer counted without a Poll.
    // Unlike an abandoned one, it still tells its listener.
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Error(), "aborted");
    EXPECT_EQ(Http::RunningCount(), 0);
    Http::Poll();
    EXPECT_TRUE(called);

    HttpTransfer atShutdown = Http::Get(server.Url("/slow"));
    // Shutdown ends transfers whose handles are still held and gives them an error, so a waiting
    // holder sees them finish. Teardown calls it again, so a repeated call has to be harmless.
    Http::Shutdown();
    EXPECT_TRUE(atShutdown->IsDone());
    EXPECT_FALSE(atShutdown->Error().empty());
}

TEST_F(HttpTest, ProbeTellsWhetherAnAddressAnswers) {
    FakeServer server;
    HttpTransfer up = Http::Probe(server.Url("/anything"));
    HttpTransfer down = Http::Probe("http://127.0.0.1:" + std::to_string(FakeServer::ClosedPort()) + "/");
    ASSERT_TRUE(PumpUntil([&] { return up->IsDone() && down->IsDone(); }));
    // No reply was registered for this path: Answered tells that a server responded, not that it
    // had the page.
    EXPECT_TRUE(up->Answered());
    EXPECT_FALSE(down->Answered());
    EXPECT_EQ(server.Requests().at(0).method, "HEAD");
}

// Runs without the fixture, so it saves the base address and puts it back itself.
TEST(HttpAddress, BaseAddressJoinsPaths) {
    std::string previous = Http::BaseUrl();
    EXPECT_TRUE(Http::SetBaseUrl("https://example.invalid/game"));
    // Wrong scheme, no scheme, no host and empty are all refused. The lines below show that a
    // refused address leaves the earlier one in place.
    for (const char* bad : {"file:///tmp/", "example.invalid", "https://", ""})
        EXPECT_FALSE(Http::SetBaseUrl(bad));
    // Exactly one slash joins base and path, whether or not the path starts with one. A full
    // address passes through unchanged.
    EXPECT_EQ(Http::Resolve("/scripts/a.php"), "https://example.invalid/game/scripts/a.php");
    EXPECT_EQ(Http::Resolve("scripts/a.php"), "https://example.invalid/game/scripts/a.php");
    EXPECT_EQ(Http::Resolve("https://other.invalid/x"), "https://other.invalid/x");
    Http::SetBaseUrl(previous);
}

}  // namespace
