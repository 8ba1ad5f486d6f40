#pragma once
// Loopback game server for tests: cpp-httplib on 127.0.0.1 with a free port, plain http or https with the
// test certificate under tests/data/tls (the client trusts it only through Http::SetTrustedCaFile).
//
//   FakeServer server;                                   // or FakeServer server(FakeServer::kHttps);
//   server.Reply("/scripts/login.php", "<result><error id=\"0\"/></result>");
//   server.ReplyFile("/scripts/deck.php", "replies/deck.xml");   // relative to tests/data
//   server.Fail("/scripts/coins.php", 500);
//   server.Hang("/scripts/slow.php", 2.0);               // answers after two seconds
//   server.Drop("/scripts/cut.php");                      // cuts the connection mid-reply
//   server.Hold("/scripts/x.php");  ... until server.Holding("/scripts/x.php") ...;  server.Release(...);
//   (a Handle answer may also trickle its body or repeat it without end: FakeResponse below)
//   server.Handle("/x", [](const FakeRequest& r) { return FakeResponse{200, r.Field("a").value_or("")}; });
//   server.ServeFolder("/cards/", "/some/dir");           // static files under a prefix
//   server.Install();       // Http base address := server.BaseUrl(), and the test CA trusted
//   ... run the code under test ...
//   EXPECT_EQ(server.RequestsTo("/scripts/login.php").at(0).Field("user"), "bob");
//
// Connections are kept alive between requests, as an ordinary HTTP/1.1 server keeps them; a reply can ask
// for its connection to close (FakeResponse::closeConnection).
//
// Every request is recorded (method, path, query and form fields in the order sent) before it is
// answered, so a test that saw the reply also sees the record. Unknown paths answer 404.
// Handlers run on a server thread: they may read their captures but must not touch game state.
//
// While a server lives, headless frames wait (in real time, see Http::SetHeadlessAwait) for every reply
// it gives at once: a request to it is answered in the frame after the one that sent it, whatever the
// load of the machine, so simulated time never runs out on the way. Replies held on purpose (a delay, a
// trickled or endless body, a handler inside a FakeHold) let the frames go on meanwhile.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FakeRequest {
    std::string method;                                      // "GET", "POST", "HEAD"
    std::string path;                                        // without the query
    std::string body;                                        // raw body as received
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
    std::vector<std::pair<std::string, std::string>> form;   // decoded url-encoded body fields, in order
    bool tlsResumed = false;  // came over TLS on a session resumed from an earlier handshake
    int clientPort = 0;       // requests over one connection share it

    std::optional<std::string> Field(const std::string& name) const;  // first form field of that name
    std::optional<std::string> Query(const std::string& name) const;
};

struct FakeResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
    double delaySeconds = 0;       // wait before answering (ends early when the server stops)
    bool drop = false;             // send the headers, then close the connection without the body
    double byteInterval = 0;       // send the body a byte at a time, this long apart (a slow server)
    bool endless = false;          // send the body over and over, never ending the reply
    bool closeConnection = false;  // ask the client to close the connection after this reply
};

class FakeServer {
public:
    enum Scheme { kHttp, kHttps, kHttpsSelfSigned };
    using Handler = std::function<FakeResponse(const FakeRequest&)>;

    explicit FakeServer(Scheme scheme = kHttp);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int Port() const { return _port; }
    std::string BaseUrl() const;  // with a closing slash
    std::string Url(const std::string& path) const;

    void Handle(const std::string& path, Handler handler);
    void Reply(const std::string& path, std::string body,
               std::string contentType = "text/xml; charset=utf-8");
    void ReplyFile(const std::string& path, const std::string& fileUnderTestData);
    void Fail(const std::string& path, int status);
    void Hang(const std::string& path, double seconds, std::string body = "<result/>");
    void Drop(const std::string& path);
    // The next request to the path gets its answer made, then waits in the server until Release, so a test
    // can act while the request is out, deterministically.
    void Hold(const std::string& path);
    // A held request to the path has arrived and waits.
    bool Holding(const std::string& path) const;
    // Lets the held request to the path go on, and waits until it has left its hold.
    void Release(const std::string& path);
    void ServeFolder(const std::string& prefix, const std::string& folder);

    std::vector<FakeRequest> Requests() const;
    std::vector<FakeRequest> RequestsTo(const std::string& path) const;
    void ClearRequests();

    // Points the HTTP client at this server and trusts the test CA; Uninstall puts the defaults back.
    void Install() const;
    static void Uninstall();

    // Where the test CA lives, for Http::SetTrustedCaFile.
    static std::string CaFile();
    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _port = 0;
    Scheme _scheme;
};

// Marks the request its handler is answering as held on purpose while it lives (made on the server thread,
// inside a handler): headless frames go on meanwhile instead of waiting for its reply.
class FakeHold {
public:
    FakeHold();
    ~FakeHold();
    FakeHold(const FakeHold&) = delete;
    FakeHold& operator=(const FakeHold&) = delete;

private:
    std::atomic<int>* _held;  // the serving server's count; null outside a handler
};

// Decodes one application/x-www-form-urlencoded text ("a=1&b=x+y") into ordered pairs.
std::vector<std::pair<std::string, std::string>> DecodeFormFields(const std::string& text);
