#pragma once
// HTTP(S) transfers on libcurl's multi interface, polled once per frame on the main thread (the frame
// loop's network hook). A transfer lives as long as someone holds its HttpTransfer; dropping the last one
// cancels it. A routine waits for one with `co_await *transfer` and resumes in the frame it ended:
//
//   HttpTransfer t = Http::Post(Http::Resolve("scripts/login.php"), HttpForm().Add("user", name));
//   co_await *t;
//   if (!t->Error().empty()) { ...; co_return; }
//   Parse(t->Text());
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/formats/png.h"

// Fields of a URL-encoded form, sent in the order added; names and values are UTF-8 and kept as given.
class HttpForm {
public:
    HttpForm& Add(std::string name, std::string value);
    HttpForm& Add(std::string name, int value);
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }
    std::string Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

class HttpRequest {
public:
    struct State;
    explicit HttpRequest(std::shared_ptr<State> state);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Url() const;
    bool IsDone() const;
    // Download progress from 0 to 1 (0 while the size is unknown, 1 once done).
    float Progress() const;
    // Empty on success; the transport's text, or "<status> <reason>" for an HTTP error status.
    const std::string& Error() const;
    // The HTTP status of the reply, 0 when none arrived.
    int Status() const;
    // The reply body; empty when the transfer failed.
    const std::string& Text() const;
    std::span<const std::uint8_t> Bytes() const;
    // The reply decoded as a PNG picture; nullopt when it is not one (decoded once, then kept).
    const std::optional<PngImage>& Image() const;
    // For a reachability probe: whether the address answered with any HTTP status.
    bool Answered() const { return IsDone() && Status() > 0; }

    // Called once on the main thread, inside Http::Poll, when the transfer ends (at once if it has).
    void OnDone(std::function<void()> callback);
    // Stops the transfer; it ends with the error "aborted".
    void Abort();

    Completion::Awaiter operator co_await() const;

private:
    std::shared_ptr<State> _state;
    mutable std::optional<std::optional<PngImage>> _image;
};

using HttpTransfer = std::shared_ptr<HttpRequest>;

class Http {
public:
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr long kNoProgressSeconds = 30;
    // Every transfer ends by then, however slowly the server keeps sending.
    static constexpr long kTransferSeconds = 60;
    // Largest reply body of each kind; a bigger one stops at once with the error "reply too large".
    // The game's real replies (card lists, text tables, card pictures) are a few hundred KB.
    static constexpr std::size_t kMaxTextBytes = 2u << 20;
    static constexpr std::size_t kMaxPictureBytes = 4u << 20;
    // A placeholder no one answers; the program sets the real one from --server.
    static constexpr const char* kDefaultBaseUrl = "https://game-server.invalid/";

    static HttpTransfer Get(const std::string& url, std::size_t maxBytes = kMaxTextBytes);
    static HttpTransfer Post(const std::string& url, const HttpForm& form,
                             std::size_t maxBytes = kMaxTextBytes);
    // A HEAD request to the address; Answered() tells whether something replied.
    static HttpTransfer Probe(const std::string& url);

    // Moves every transfer on and finishes those that ended. Never blocks.
    static void Poll();
    // The frame loop's network step: Poll, except that headless (fixed-step) runs wait up to
    // `HeadlessWaitMs` for the sockets while transfers run, so stepped frames leave the network time
    // to answer; and while the headless await (below) holds, they go on waiting.
    static void FramePoll();
    static constexpr int kHeadlessWaitMs = 5;
    // Headless runs only: while `awaited` holds, a frame's network step keeps waiting on the sockets,
    // up to kHeadlessAwaitSeconds of real time, before the frame goes on. Tests set it to "a reply the
    // loopback server gives at once is still on its way", so that such a reply lands in the next frame
    // however busy the machine is, and no budget of simulated time runs out while it travels. Empty
    // (the default): no such wait.
    static void SetHeadlessAwait(std::function<bool()> awaited);
    static constexpr int kHeadlessAwaitSeconds = 30;
    // Waits up to `maxMs` for network activity (for drivers that have nothing else to do), then polls.
    static void WaitAndPoll(int maxMs);
    static int RunningCount();
    // The running transfers whose address starts with `urlPrefix`.
    static int RunningCount(std::string_view urlPrefix);
    // Cancels everything and releases the library (at shutdown).
    static void Shutdown();

    // The game server's base address, with a closing slash ("https://host/game/"). Anything but an
    // http or https address is refused and the setting stays as it was.
    static bool SetBaseUrl(std::string url);
    static const std::string& BaseUrl();
    // Base address joined with a path relative to it.
    static std::string Resolve(const std::string& path);

    // Extra certificate authorities to trust (PEM file) in place of the system's; tests only.
    static void SetTrustedCaFile(std::string path);
    // Connect time-out, no-progress limit and whole-transfer deadline in seconds; tests shorten them.
    static void SetLimits(long connectSeconds, long noProgressSeconds,
                          long transferSeconds = kTransferSeconds);
};
