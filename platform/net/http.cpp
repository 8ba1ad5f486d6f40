/*
 * Runs HTTP transfers on one shared libcurl multi handle, driven from the frame loop. Get, Post
 * and Probe build a State with NewState and pass it to Start, which adds it to the running set and
 * wraps it in an HttpRequest. Poll advances the transfers, lets Finish settle those that ended,
 * and then runs their callbacks. The request and the running and finished lists share ownership of
 * the State. Time limits and the CA file are read when a request is built, so later changes do not
 * touch running ones.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

struct Settings {
    std::string baseUrl = Http::kDefaultBaseUrl;
    std::string caFile;
    long connectSeconds = Http::kConnectTimeoutSeconds;
    long noProgressSeconds = Http::kNoProgressSeconds;
    long transferSeconds = Http::kTransferSeconds;
    std::function<bool()> headlessAwait;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
Settings& Config() {
    static Settings settings;
    return settings;
}

// Stands in when the server sends no phrase, as HTTP/2 does not carry one; unlisted codes give an
// empty text and the error is then the bare number.
const char* ReasonFor(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

}  // namespace

struct HttpRequest::State {
    // Owned by this state, and also the key under which the running map finds it.
    CURL* easy = nullptr;
    std::string url;
    std::string postBody;  // must outlive the transfer: curl reads it in place
    std::string reply;
    std::string reason;
    std::string error;
    // curl writes here during the transfer, so it has to live as long as the easy handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    int status = 0;
    std::size_t maxBytes = Http::kMaxTextBytes;
    bool done = false;
    // Set by WriteBody, because curl itself reports a refused write just as a general write error.
    bool tooLarge = false;
    curl_off_t downloaded = 0;
    curl_off_t total = 0;
    std::vector<std::function<void()>> callbacks;
    Completion completion;

    ~State() {
        // The handle has to be out of the multi handle by now; Poll, Abort, Clear and the
        // HttpRequest destructor take it out before they let go of the state.
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

using State = HttpRequest::State;

// Every transfer that is running or has ended but not yet told its listeners.
struct Multi {
    CURLM* handle = nullptr;
    // Each request has its own easy handle; sharing TLS sessions across them lets a new connection resume
    // an earlier handshake instead of parsing and verifying the server's chain again.
    CURLSH* share = nullptr;
    std::map<CURL*, std::shared_ptr<State>> running;
    std::vector<std::shared_ptr<State>> finished;  // callbacks still to run
    bool polling = false;

    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle = curl_multi_init();
        share = curl_share_init();
        if (share) {
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
    }
    ~Multi();

    // Ends the running transfers as aborted. Callbacks are dropped without being called, while the
    // completion is still signalled for those who wait on it.
    void Clear() {
        for (auto& [easy, state] : running) {
            curl_multi_remove_handle(handle, easy);
            // Set before Complete: a request dropped from there then returns early from its
            // destructor and does not erase from the map being walked.
            state->done = true;
            state->error = "aborted";
            state->reply.clear();
            state->callbacks.clear();
            state->completion.Complete();
        }
        running.clear();
        finished.clear();
    }
};

// Null before the first transfer and again once the Multi is destroyed, so a request that outlives
// it at program exit can tell that there is no set to leave.
Multi*& MultiPtr() {
    static Multi* multi = nullptr;
    return multi;
}

Multi::~Multi() {
    Clear();
    curl_multi_cleanup(handle);
    // Refused while a request not yet dropped still uses it; it is then left to the end of the program.
    if (share) curl_share_cleanup(share);
    MultiPtr() = nullptr;
}

Multi& TheMulti() {
    Multi*& m = MultiPtr();
    if (!m) {
        static std::unique_ptr<Multi> owner;
        owner = std::make_unique<Multi>();
        m = owner.get();
    }
    return *m;
}

// Receives the body piece by piece. Returning less than n tells curl to fail the transfer.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    std::size_t n = size * count;
    // The reply never grows past maxBytes, so the subtraction cannot wrap. With a cap of 100 and
    // 90 bytes stored, 10 more fit and 11 are refused.
    if (n > state->maxBytes - state->reply.size()) {
        state->tooLarge = true;
        return 0;
    }
    state->reply.append(data, n);
    return n;
}

// Called once per header line, including those of redirect replies, so the phrase is cleared at
// each status line and the last one stays.
std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.substr(0, 5) == "HTTP/") {
        // "HTTP/1.1 404 Not Found": keep the phrase after the code of the latest status line.
        std::size_t first = line.find(' ');
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the phrase starts at 13.
        // Without a second space the reason stays empty.
        std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        state->reason.clear();
        if (second != std::string_view::npos) {
            std::string_view phrase = line.substr(second + 1);
            while (!phrase.empty() && (phrase.back() == '\r' || phrase.back() == '\n'))
                phrase.remove_suffix(1);
            state->reason = std::string(phrase);
        }
    }
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* state = static_cast<State*>(user);
    // Stays 0 while the size is unknown, which Progress has to allow for.
    state->total = dltotal;
    state->downloaded = dlnow;
    // Any other value would make curl abort the transfer.
    return 0;
}

// Sets up what all kinds of request have in common; the caller adds the method and body before
// Start. The callbacks get a raw pointer to the state, which is valid because the state owns the
// handle that calls them.
std::shared_ptr<State> NewState(const std::string& url, std::size_t maxBytes) {
    auto state = std::make_shared<State>();
    state->url = url;
    state->maxBytes = maxBytes;
    state->easy = curl_easy_init();
    CURL* e = state->easy;
    const Settings& cfg = Config();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, state.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, state->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, state.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, state.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, state.get());
    // Keeps curl from using signals for its timeouts, as those would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses, whatever a reply or a redirect names.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!cfg.caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, cfg.caFile.c_str());
        // Clears a built-in certificate directory, which could otherwise be consulted beside the
        // given file.
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, cfg.connectSeconds);
    // No byte for this long ends the transfer; a slow but moving one is left alone.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, cfg.noProgressSeconds);
    // ...but not without end: a server trickling a byte a second would hold the screen forever.
    curl_easy_setopt(e, CURLOPT_TIMEOUT, cfg.transferSeconds);
    // A declared size over the cap is refused before the body comes; the write callback stops the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "kotril/1");
    if (TheMulti().share) curl_easy_setopt(e, CURLOPT_SHARE, TheMulti().share);
    return state;
}

HttpTransfer Start(std::shared_ptr<State> state) {
    // The static registers the hook once, with the first transfer; from then on it polls at each
    // frame's network step.
    static const int hook = Engine::AddHook(FrameHook::kNetworkPoll, [] { Http::FramePoll(); });
    (void)hook;
    Multi& multi = TheMulti();
    CURLMcode rc = curl_multi_add_handle(multi.handle, state->easy);
    // A transfer that cannot start still yields a request, already done and with its error set.
    // Being on the finished list, it has its callbacks run by the next Poll like the others.
    if (rc != CURLM_OK) {
        state->done = true;
        state->error = curl_multi_strerror(rc);
        state->completion.Complete();
        multi.finished.push_back(state);
    } else {
        multi.running[state->easy] = state;
    }
    return std::make_shared<HttpRequest>(std::move(state));
}

// Settles status, error and reply for a transfer that has ended. The caller has already taken the
// handle out of the multi handle, but it is still valid for queries.
void Finish(State& state, CURLcode code) {
    state.done = true;
    long status = 0;
    curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
    state.status = static_cast<int>(status);
    if (code != CURLE_OK) {
        if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            state.error = "reply too large";
        } else {
            // The buffer holds the more detailed message when curl wrote one; the general text for
            // the code is the fallback.
            state.error = state.errorBuffer[0] ? state.errorBuffer : curl_easy_strerror(code);
        }
    } else if (status >= 400) {
        std::string reason = state.reason.empty() ? ReasonFor(state.status) : state.reason;
        state.error = std::to_string(status) + (reason.empty() ? "" : " " + reason);
    }
    // A partial body or a server's error page is not handed out as a reply.
    if (!state.error.empty()) state.reply.clear();
    // Comes last, so that whoever waits finds status, error and reply settled.
    state.completion.Complete();
}

}  // namespace

HttpForm& HttpForm::Add(std::string name, std::string value) {
    _fields.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpForm& HttpForm::Add(std::string name, int value) {
    return Add(std::move(name), std::to_string(value));
}

// Percent-encodes every byte outside the unreserved set, with a space as %20 and not as a plus:
// name "a b" with value "1&2" gives a%20b=1%262.
std::string HttpForm::Encode() const {
    static const char* hex = "0123456789ABCDEF";
    auto escape = [](std::string& out, const std::string& text) {
        // Unsigned, so that bytes from 128 up give indexes from 0 to 15 below and not negative
        // ones.
        for (unsigned char c : text) {
            bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '-' || c == '.' || c == '_' || c == '~';
            if (plain) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    };
    std::string out;
    for (const auto& [name, value] : _fields) {
        if (!out.empty()) out += '&';
        escape(out, name);
        out += '=';
        escape(out, value);
    }
    return out;
}

HttpRequest::HttpRequest(std::shared_ptr<State> state) : _state(std::move(state)) {}

HttpRequest::~HttpRequest() {
    // Nobody is left to hear about the end.
    _state->callbacks.clear();
    Multi* multi = MultiPtr();
    // A request that is done has already left the transfer set.
    if (!multi || _state->done) return;
    // Abandoned while running: take it out of the transfer set; its handle goes with the state.
    curl_multi_remove_handle(multi->handle, _state->easy);
    // Drops the set's reference; _state still holds one, so the easy handle is freed after it has
    // left the multi handle.
    multi->running.erase(_state->easy);
}

const std::string& HttpRequest::Url() const {
    return _state->url;
}
bool HttpRequest::IsDone() const {
    return _state->done;
}
float HttpRequest::Progress() const {
    // Failed and aborted transfers read as 1 too, so Error has to be checked for success.
    if (_state->done) return 1.0f;
    // With no size announced this stays 0 until the end; otherwise 300 of 1200 bytes give 0.25.
    if (_state->total <= 0) return 0.0f;
    return std::clamp(static_cast<float>(_state->downloaded) / static_cast<float>(_state->total), 0.0f, 1.0f);
}
const std::string& HttpRequest::Error() const {
    return _state->error;
}
int HttpRequest::Status() const {
    return _state->status;
}

const std::string& HttpRequest::Text() const {
    static const std::string empty;
    // A body still arriving is not shown, so callers cannot take part of it for the whole.
    return _state->done ? _state->reply : empty;
}

std::span<const std::uint8_t> HttpRequest::Bytes() const {
    const std::string& text = Text();
    // A view into the state's reply, not a copy, so it must not be used after the request is gone.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const std::optional<PngImage>& HttpRequest::Image() const {
    // The outer optional records that decoding was tried, the inner one holds its result, so even
    // an empty result is not decoded again. Nothing is stored before the transfer is done, which
    // leaves a later call free to decode.
    if (!_image) {
        if (!_state->done) {
            static const std::optional<PngImage> none;
            return none;
        }
        _image = Png::Decode(Bytes());
    }
    return *_image;
}

void HttpRequest::OnDone(std::function<void()> callback) {
    if (!callback) return;
    _state->callbacks.push_back(std::move(callback));
    // A listener that comes after the end is not called from here: the state goes back on the
    // finished list for the next Poll, unless it is already waiting there.
    if (_state->done) {
        Multi& multi = TheMulti();
        if (std::find(multi.finished.begin(), multi.finished.end(), _state) == multi.finished.end()) {
            multi.finished.push_back(_state);
        }
    }
}

// Ends a running transfer early; once it is done this does nothing. Unlike in Clear, the callbacks
// are kept and run at the next Poll, where they find the error "aborted".
void HttpRequest::Abort() {
    if (_state->done) return;
    Multi& multi = TheMulti();
    curl_multi_remove_handle(multi.handle, _state->easy);
    multi.running.erase(_state->easy);
    _state->done = true;
    _state->error = "aborted";
    _state->reply.clear();
    _state->completion.Complete();
    multi.finished.push_back(_state);
}

Completion::Awaiter HttpRequest::operator co_await() const {
    return _state->completion.operator co_await();
}

HttpTransfer Http::Get(const std::string& url, std::size_t maxBytes) {
    auto state = NewState(url, maxBytes);
    curl_easy_setopt(state->easy, CURLOPT_HTTPGET, 1L);
    return Start(std::move(state));
}

HttpTransfer Http::Post(const std::string& url, const HttpForm& form, std::size_t maxBytes) {
    auto state = NewState(url, maxBytes);
    state->postBody = form.Encode();
    curl_easy_setopt(state->easy, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying the text, so the body is stored in the state first
    // and must not change afterwards.
    curl_easy_setopt(state->easy, CURLOPT_POSTFIELDS, state->postBody.c_str());
    curl_easy_setopt(state->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(state->postBody.size()));
    return Start(std::move(state));
}

HttpTransfer Http::Probe(const std::string& url) {
    // No body is asked for, so the cap is 0. curl takes a size limit of 0 as none, so a large
    // declared size does not fail the probe.
    auto state = NewState(url, 0);
    curl_easy_setopt(state->easy, CURLOPT_NOBODY, 1L);
    return Start(std::move(state));
}

void Http::Poll() {
    Multi* multi = MultiPtr();
    // A callback that polls again returns here, so the steps below never run nested.
    if (!multi || multi->polling) return;
    multi->polling = true;
    int stillRunning = 0;
    curl_multi_perform(multi->handle, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi->handle, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now, because removing the handle below makes msg invalid.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = multi->running.find(easy);
        curl_multi_remove_handle(multi->handle, easy);
        if (it == multi->running.end()) continue;
        std::shared_ptr<State> state = it->second;
        multi->running.erase(it);
        Finish(*state, code);
        multi->finished.push_back(std::move(state));
    }
    // Listeners run last: they may start, drop or abort transfers.
    std::vector<std::shared_ptr<State>> finished;
    // Swapped into a local list: callbacks may add to multi->finished through OnDone or Abort, and
    // those entries wait for the next Poll instead of changing the list being walked.
    finished.swap(multi->finished);
    for (const std::shared_ptr<State>& state : finished) {
        std::vector<std::function<void()>> callbacks;
        // Taken out before the calls, so each callback runs once, and a callback that drops its
        // own request does not destroy the function being run. If it drops another request in this
        // list, that one's callbacks are cleared and not called.
        callbacks.swap(state->callbacks);
        for (auto& callback : callbacks) callback();
    }
    multi->polling = false;
}

// In a window this polls without waiting. A headless frame first gives the network up to
// kHeadlessWaitMs, then holds the frame for as long as the awaited function returns true, up to
// kHeadlessAwaitSeconds.
void Http::FramePoll() {
    if (!Engine::IsHeadless()) {
        Poll();
        return;
    }
    WaitAndPoll(kHeadlessWaitMs);
    const std::function<bool()>& awaited = Config().headlessAwait;
    if (!awaited || !awaited()) return;
    // The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHeadlessAwaitSeconds);
    while (awaited()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            Log::Warning("Http: a reply awaited for " + std::to_string(kHeadlessAwaitSeconds) +
                         " s has not come; the frame goes on");
            return;
        }
        // Polling here runs the callbacks that can turn the awaited condition false.
        WaitAndPoll(kHeadlessWaitMs);
    }
}

void Http::SetHeadlessAwait(std::function<bool()> awaited) {
    Config().headlessAwait = std::move(awaited);
}

void Http::WaitAndPoll(int maxMs) {
    Multi* multi = MultiPtr();
    // Waits only while something is running and no ended transfer has callbacks due; otherwise
    // curl_multi_poll could sleep the full time for nothing.
    if (multi && !multi->running.empty() && multi->finished.empty()) {
        curl_multi_poll(multi->handle, nullptr, 0, maxMs, nullptr);
    }
    Poll();
}

int Http::RunningCount() {
    Multi* multi = MultiPtr();
    // Ended transfers whose callbacks are still due do not count.
    return multi ? static_cast<int>(multi->running.size()) : 0;
}

int Http::RunningCount(std::string_view urlPrefix) {
    Multi* multi = MultiPtr();
    if (!multi) return 0;
    return static_cast<int>(
        std::count_if(multi->running.begin(), multi->running.end(), [&](const auto& entry) {
            // substr gives what there is when the url is shorter than the prefix, and that cannot
            // match; an empty prefix matches every url.
            return std::string_view(entry.second->url).substr(0, urlPrefix.size()) == urlPrefix;
        }));
}

void Http::Shutdown() {
    // Empties the set but keeps the Multi, so new transfers can still start afterwards.
    if (Multi* multi = MultiPtr()) multi->Clear();
}

bool Http::SetBaseUrl(std::string url) {
    std::string lower = url.substr(0, 8);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    if (!web || url.size() <= (lower[4] == 's' ? 8u : 7u)) return false;
    // Resolve joins without adding a slash, so the base has to end in one.
    if (url.back() != '/') url += '/';
    Config().baseUrl = std::move(url);
    return true;
}

const std::string& Http::BaseUrl() {
    return Config().baseUrl;
}

std::string Http::Resolve(const std::string& path) {
    // A full url is returned as it is, without the base.
    if (path.find("://") != std::string::npos) return path;
    std::string_view rest(path);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // Leading slashes are gone by now, so "/a/b" and "a/b" give the same address.
    return Config().baseUrl + std::string(rest);
}

void Http::SetTrustedCaFile(std::string path) {
    Config().caFile = std::move(path);
}

void Http::SetLimits(long connectSeconds, long noProgressSeconds, long transferSeconds) {
    // At least 1 for each limit, since curl takes a 0 as its default connect time or as no limit
    // at all.
    Config().connectSeconds = std::max(1L, connectSeconds);
    Config().noProgressSeconds = std::max(1L, noProgressSeconds);
    Config().transferSeconds = std::max(1L, transferSeconds);
}
