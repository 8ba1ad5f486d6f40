/*
 * Checks a web address and hands it to an external opener program, or just logs it in headless
 * mode. Open applies IsAllowed first, collects earlier openers that have ended, records the
 * address and then starts the program without waiting for it. The process ids it keeps are what
 * ReapChildren later collects, so ended openers do not pile up as zombies. All settings and
 * records sit in one process-wide state.
 */
#include "platform/services/web_page.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/services/service_log.h"

extern char** environ;

namespace {

struct WebState {
    // Empty means follow the engine.
    std::optional<bool> headless;
    std::string opener = "xdg-open";
    std::vector<pid_t> children;
    std::vector<std::string> opened;
};

WebState& State() {
    static WebState state;
    return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool WebPage::IsAllowed(std::string_view url) {
    // A leading '-' would be read by the opener as an option.
    if (url.empty() || url.front() == '-') return false;
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') return false;  // no host
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and be refused
    // as control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;  // blanks and control characters have no place in an address
    }
    return true;
}

bool WebPage::Open(const std::string& url) {
    WebState& state = State();
    if (!IsAllowed(url)) {
        ServiceLog(ServiceLogLevel::kWarning, "WebPage: refused to open \"" + url + "\"");
        return false;
    }
    ReapChildren();
    // Recorded before the start is tried, so Opened also lists addresses whose opener failed to
    // start.
    state.opened.push_back(url);
    if (state.headless.value_or(Engine::IsHeadless())) {
        ServiceLog(ServiceLogLevel::kInfo, "WebPage: open " + url);
        return true;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so the opener cannot take input from the game's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // argv needs writable char pointers, so both strings are copied into locals that outlive the
    // spawn call.
    std::string program = state.opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for a bare name, and returns an error number instead of setting errno.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ServiceLog(ServiceLogLevel::kError, "WebPage: cannot start " + program);
        return false;
    }
    state.children.push_back(pid);
    return true;
}

void WebPage::SetHeadless(std::optional<bool> headless) {
    State().headless = headless;
}
void WebPage::SetOpener(std::string program) {
    State().opener = std::move(program);
}

void WebPage::ReapChildren(bool wait) {
    std::vector<pid_t>& children = State().children;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [wait](pid_t pid) {
                                      int status = 0;
                                      pid_t r = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
                                      // With WNOHANG, 0 means still running, so the id is kept. A
                                      // negative result, such as for a child already collected,
                                      // drops it, or it would stay in the list for good.
                                      return r == pid || r < 0;
                                  }),
                   children.end());
}

const std::vector<std::string>& WebPage::Opened() {
    return State().opened;
}
void WebPage::ClearOpened() {
    State().opened.clear();
}
