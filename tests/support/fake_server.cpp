/*
 * Runs a real HTTP or HTTPS server on a loopback port inside the test process and answers from
 * handlers, files and folders the test sets up. A request goes from an httplib worker into
 * Impl::Serve, which decodes it, gets a reply from Answer and then sends, delays, trickles or
 * breaks it. Impl's mutex guards the routes, gates, folders and recorded requests, while the count
 * of held requests is atomic. Through that count AnyPromptReplyOnItsWay tells headless frames
 * whether a reply is worth waiting for. Install points the client at the server, and Uninstall
 * puts the defaults back.
 */
#define CPPHTTPLIB_OPENSSL_SUPPORT  // the packaged library is built with it; the header must agree
#include "support/fake_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/net/http.h"

namespace {

std::string TlsFile(const char* name) {
    return std::string(KOTRIL_TEST_DATA_DIR) + "/tls/" + name;
}

// Shuts down every connection the server accepted on `port`: the process's sockets bound there with a peer.
void ShutDownAccepted(int port) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port)
            continue;
        // The listening socket has no peer, so it is left alone, and a client socket in this
        // process has another local port. Using shutdown rather than close leaves the descriptor
        // to the worker that owns it, which then sees its connection end.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0) ::shutdown(fd, SHUT_RDWR);
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' without two hex digits after it is kept as it stands, so decoding never fails: "a%20b+c"
// gives "a b c" and "50%" stays "50%".
std::string DecodeComponent(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> FindField(const std::vector<std::pair<std::string, std::string>>& fields,
                                     const std::string& name) {
    for (const auto& [k, v] : fields) {
        if (k == name) return v;
    }
    return std::nullopt;
}

std::string ReadFile(const std::filesystem::path& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    // A file that did not open gives an empty string, just like an empty file, so callers must
    // look at ok.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ContentTypeFor(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".xml") return "text/xml; charset=utf-8";
    if (ext == ".json") return "application/json";
    return "text/plain; charset=utf-8";
}

// The held count of the server whose handler runs on this thread.
thread_local std::atomic<int>* tServingHeld = nullptr;

// Sets the thread's held count while one request is served, then puts back what was there before,
// because a worker thread goes on to other requests.
class ServingScope {
public:
    explicit ServingScope(std::atomic<int>& held) : _outer(tServingHeld) { tServingHeld = &held; }
    ~ServingScope() { tServingHeld = _outer; }
    ServingScope(const ServingScope&) = delete;
    ServingScope& operator=(const ServingScope&) = delete;

private:
    std::atomic<int>* _outer;
};

// The live servers, for the headless frames' wait: a reply is awaited while a server has more transfers
// running to it than requests it holds on purpose.
struct LiveServer {
    std::string baseUrl;
    const std::atomic<int>* held;
};

std::mutex& LiveMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<LiveServer>& Live() {
    static std::vector<LiveServer> servers;
    return servers;
}

bool AnyPromptReplyOnItsWay() {
    std::lock_guard<std::mutex> lock(LiveMutex());
    // With three transfers running and two held, one reply is still due and the answer is true.
    // With two and two, each one is held on purpose and the frames need not wait.
    for (const LiveServer& s : Live())
        if (Http::RunningCount(s.baseUrl) > s.held->load()) return true;
    return false;
}

}  // namespace

// Finds the server through the thread, so a handler can hold its request without knowing which
// server runs it. On a thread that is not serving a request the pointer is null and the hold does
// nothing.
FakeHold::FakeHold() : _held(tServingHeld) {
    if (_held) ++*_held;
}

FakeHold::~FakeHold() {
    if (_held) --*_held;
}

std::vector<std::pair<std::string, std::string>> DecodeFormFields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (!part.empty()) {
            std::size_t eq = part.find('=');
            if (eq == std::string::npos) {
                out.emplace_back(DecodeComponent(part), "");
            } else {
                // Parts are split first and decoded after, so an encoded '&' or '=' stays inside
                // its value, and only the first '=' divides. "a=1&&b&c=x=y" gives a with "1", b
                // with "" and c with "x=y".
                out.emplace_back(DecodeComponent(part.substr(0, eq)), DecodeComponent(part.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return out;
}

// Finds nothing for a GET, since Serve fills the form from POST bodies alone.
std::optional<std::string> FakeRequest::Field(const std::string& name) const {
    return FindField(form, name);
}
std::optional<std::string> FakeRequest::Query(const std::string& name) const {
    return FindField(query, name);
}

struct FakeServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::string baseUrl;
    std::atomic<int> held{0};  // requests being held on purpose (see FakeHold)
    mutable std::mutex mutex;
    std::map<std::string, Handler> routes;
    struct Gate {
        bool armed = false;    // the next request is held
        bool holding = false;  // a held request waits
        bool released = false;
    };
    std::map<std::string, Gate> gates;
    std::condition_variable gateChanged;
    std::vector<std::pair<std::string, std::string>> folders;  // prefix, folder
    std::vector<FakeRequest> requests;

    FakeResponse Answer(const FakeRequest& request) {
        Handler handler;
        std::vector<std::pair<std::string, std::string>> mounts;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the handler and the gate, so a test can see a request that is still
            // held.
            requests.push_back(request);
            auto it = routes.find(request.path);
            if (it != routes.end()) handler = it->second;
            mounts = folders;
        }
        // Runs on copies and without the mutex, so a handler may block or call the server's own
        // methods while other requests go on. A route wins over a folder. The handler comes before
        // the gate, so a held request has already done its work and only its reply waits.
        FakeResponse answer = handler ? handler(request) : ServeFile(request, mounts);
        WaitAtGate(request.path);
        return answer;
    }

    // Holds the request while the test has armed its path's gate.
    void WaitAtGate(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex);
        auto it = gates.find(path);
        if (it == gates.end() || !it->second.armed) return;
        Gate& gate = it->second;
        // Disarmed at once, so one request is held and later ones to the path pass.
        gate.armed = false;
        gate.holding = true;
        gateChanged.notify_all();
        {
            // Ends before holding turns false, so by the time Release sees that change the count
            // no longer covers this request.
            FakeHold hold;
            gateChanged.wait(lock, [&] { return gate.released || stopping; });
        }
        gate.holding = false;
        gateChanged.notify_all();
    }

    static FakeResponse ServeFile(const FakeRequest& request,
                                  const std::vector<std::pair<std::string, std::string>>& mounts) {
        for (const auto& [prefix, folder] : mounts) {
            if (request.path.compare(0, prefix.size(), prefix) != 0) continue;
            std::filesystem::path rel =
                std::filesystem::path(request.path.substr(prefix.size())).lexically_normal();
            // Normalising has already folded the inner dots: "a/../b" is looked up as "b", while
            // "a/../../b" becomes "../b" and gets 403. A prefix without its trailing slash leaves
            // an absolute rest, which is refused too.
            if (rel.empty() || rel.is_absolute() || *rel.begin() == "..")
                return FakeResponse{403, "forbidden"};
            bool ok = false;
            std::filesystem::path full = std::filesystem::path(folder) / rel;
            std::string body = ReadFile(full, &ok);
            // A directory can open as a stream, so opening alone does not prove there is a file.
            // After a miss the loop tries the next folder whose prefix matches.
            if (ok && std::filesystem::is_regular_file(full))
                return FakeResponse{200, body, ContentTypeFor(full)};
        }
        return FakeResponse{404, "not found", "text/plain"};
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        // Must come before Answer, since a FakeHold made in a handler or at the gate takes its
        // count from here.
        ServingScope serving(held);
        FakeRequest request;
        request.method = req.method;
        request.path = req.path;
        request.body = req.body;
        std::size_t q = req.target.find('?');
        if (q != std::string::npos) request.query = DecodeFormFields(req.target.substr(q + 1));
        if (req.method == "POST") request.form = DecodeFormFields(req.body);
        request.tlsResumed = req.ssl && SSL_session_reused(req.ssl) == 1;
        request.clientPort = req.remote_port;

        FakeResponse answer = Answer(request);
        if (answer.delaySeconds > 0) {
            // A delay counts as a hold, so headless frames do not wait for it. It is slept in
            // short steps so that a stopping server need not sit out the whole time.
            FakeHold delayed;
            auto until =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(answer.delaySeconds);
            while (!stopping && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        res.status = answer.status;
        if (answer.drop) {
            // Promise a body, then fail to deliver it: the connection closes mid-reply.
            res.set_content_provider(answer.body.size() + 64, answer.contentType,
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (answer.byteInterval > 0 || answer.endless) {
            // Chunked, with no size declared up front; held on purpose until the body has gone.
            ++held;
            // The provider runs after this method has returned, when a FakeHold made here would
            // have ended. So the count is raised by hand and lowered in the callback that httplib
            // calls once it is finished with the reply.
            res.set_chunked_content_provider(
                answer.contentType,
                [this, answer, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                    if (stopping || answer.body.empty()) return false;
                    if (!answer.endless && sent == answer.body.size()) {
                        sink.done();
                        return true;
                    }
                    if (answer.byteInterval > 0) {
                        auto next = std::chrono::steady_clock::now() +
                                    std::chrono::duration<double>(answer.byteInterval);
                        while (!stopping && std::chrono::steady_clock::now() < next)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        if (stopping) return false;
                        // The modulo starts an endless body over: with "abc", sent at 4 writes the
                        // byte at 4 % 3 = 1, which is 'b'.
                        bool ok = sink.write(answer.body.data() + sent % answer.body.size(), 1);
                        ++sent;
                        return ok;
                    }
                    // Reached only by an endless reply with no interval: the whole body goes out
                    // again and again until a write fails or the server stops.
                    return sink.write(answer.body.data(), answer.body.size());
                },
                [this](bool) { --held; });
            return;
        }
        res.set_content(answer.body, answer.contentType);
        if (answer.closeConnection) res.set_header("Connection", "close");
    }
};

FakeServer::FakeServer(Scheme scheme) : _impl(std::make_unique<Impl>()), _scheme(scheme) {
    if (scheme == kHttp) {
        _impl->server = std::make_unique<httplib::Server>();
    } else {
        std::string cert = TlsFile(scheme == kHttps ? "server.pem" : "self.pem");
        std::string key = TlsFile(scheme == kHttps ? "server.key" : "self.key");
        _impl->server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    }
    if (!_impl->server->is_valid()) throw std::runtime_error("fake server: TLS setup failed");
    Impl* impl = _impl.get();
    auto serve = [impl](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); };
    // The patterns match any path, so the choice between route, folder and 404 is left to Answer.
    _impl->server->Get(".*", serve);
    _impl->server->Post(".*", serve);
    // Connections stay open between requests, as a real server keeps them, so a client that reuses them does
    // not make a new one (and a TLS handshake) for every request. Each open connection takes a worker while
    // it waits for its next request: enough workers that a test's parallel requests never queue behind idle
    // ones.
    _impl->server->set_keep_alive_max_count(1000);
    _impl->server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    _port = _impl->server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("fake server: cannot bind 127.0.0.1");
    _impl->baseUrl = BaseUrl();
    _impl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // Connections queue in the backlog from bind on; wait only so that stop() finds a running loop.
    while (!_impl->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Once per process is enough, because the callback goes through the list of live servers and
    // is not tied to this one.
    static const bool awaitInstalled = [] {
        Http::SetHeadlessAwait(AnyPromptReplyOnItsWay);
        return true;
    }();
    (void)awaitInstalled;
    std::lock_guard<std::mutex> lock(LiveMutex());
    // Done last, so a constructor that throws leaves no entry pointing into a destroyed Impl.
    Live().push_back({_impl->baseUrl, &_impl->held});
}

FakeServer::~FakeServer() {
    {
        std::lock_guard<std::mutex> lock(LiveMutex());
        // The entry points at the held count inside the Impl, so it must leave the list before the
        // Impl goes.
        std::erase_if(Live(), [this](const LiveServer& s) { return s.held == &_impl->held; });
    }
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        // Set under the mutex, so a request about to wait at a gate cannot check the flag and then
        // miss the notification.
        _impl->stopping = true;
        _impl->gateChanged.notify_all();
    }
    _impl->server->stop();
    // A worker waits seconds on an idle kept-alive connection before it ends; the server going away
    // closes them now, as a real server's would.
    ShutDownAccepted(_port);
    // The listening thread and the handlers use the Impl through a raw pointer, so they must have
    // ended before it is freed.
    if (_impl->thread.joinable()) _impl->thread.join();
}

std::string FakeServer::BaseUrl() const {
    return std::string(_scheme == kHttp ? "http" : "https") + "://127.0.0.1:" + std::to_string(_port) + "/";
}

std::string FakeServer::Url(const std::string& path) const {
    // The base already ends in a slash, so a leading one is cut: "/a/b" and "a/b" give the same
    // address.
    return BaseUrl() + (path.empty() || path[0] != '/' ? path : path.substr(1));
}

void FakeServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // A later handler takes the place of an earlier one for the same path, and so do Reply, Fail,
    // Hang and Drop, which all register through here.
    _impl->routes[path] = std::move(handler);
}

void FakeServer::Reply(const std::string& path, std::string body, std::string contentType) {
    Handle(path, [body = std::move(body), contentType = std::move(contentType)](const FakeRequest&) {
        return FakeResponse{200, body, contentType};
    });
}

void FakeServer::ReplyFile(const std::string& path, const std::string& fileUnderTestData) {
    std::filesystem::path full = std::filesystem::path(KOTRIL_TEST_DATA_DIR) / fileUnderTestData;
    bool ok = false;
    // Read once, at registration, so a missing fixture fails in the test's setup and a later
    // change to the file does not reach the reply.
    std::string body = ReadFile(full, &ok);
    if (!ok) throw std::runtime_error("fake server: no fixture " + full.string());
    Reply(path, std::move(body), ContentTypeFor(full));
}

void FakeServer::Fail(const std::string& path, int status) {
    Handle(path, [status](const FakeRequest&) { return FakeResponse{status, "failed", "text/plain"}; });
}

void FakeServer::Hang(const std::string& path, double seconds, std::string body) {
    Handle(path, [seconds, body = std::move(body)](const FakeRequest&) {
        FakeResponse r{200, body};
        r.delaySeconds = seconds;
        return r;
    });
}

void FakeServer::Drop(const std::string& path) {
    Handle(path, [](const FakeRequest&) {
        FakeResponse r{200, "never sent"};
        r.drop = true;
        return r;
    });
}

void FakeServer::Hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // A fresh gate also clears released, which an earlier Release left true and which would let
    // the next request straight through.
    _impl->gates[path] = Impl::Gate{true, false, false};
}

bool FakeServer::Holding(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto it = _impl->gates.find(path);
    return it != _impl->gates.end() && it->second.holding;
}

void FakeServer::Release(const std::string& path) {
    std::unique_lock<std::mutex> lock(_impl->mutex);
    auto it = _impl->gates.find(path);
    if (it == _impl->gates.end()) return;
    // Disarming here means that a release before any request has come cancels the hold. Nothing is
    // holding then, so the wait below ends at once.
    it->second.armed = false;
    it->second.released = true;
    _impl->gateChanged.notify_all();
    // Once out of its hold, the request's reply is one the headless frames wait for.
    _impl->gateChanged.wait_for(lock, std::chrono::seconds(10), [&] { return !it->second.holding; });
}

void FakeServer::ServeFolder(const std::string& prefix, const std::string& folder) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->folders.emplace_back(prefix, folder);
}

std::vector<FakeRequest> FakeServer::Requests() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->requests;
}

std::vector<FakeRequest> FakeServer::RequestsTo(const std::string& path) const {
    std::vector<FakeRequest> out;
    // Requests returns a copy, so moving entries out of it leaves the server's record as it was.
    for (FakeRequest& r : Requests()) {
        if (r.path == path) out.push_back(std::move(r));
    }
    return out;
}

void FakeServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->requests.clear();
}

// These settings belong to Http and not to this object, so they stay in force after the server is
// gone until Uninstall is called.
void FakeServer::Install() const {
    Http::SetTrustedCaFile(CaFile());
    Http::SetBaseUrl(BaseUrl());
}

void FakeServer::Uninstall() {
    Http::SetTrustedCaFile("");
    Http::SetBaseUrl(Http::kDefaultBaseUrl);
}

std::string FakeServer::CaFile() {
    return TlsFile("ca.pem");
}

int FakeServer::ClosedPort() {
    // Bind, read the port, close: nothing listens there afterwards.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back into addr. If the
    // socket, the bind or the lookup fails, the result stays 0.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}
