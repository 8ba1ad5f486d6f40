/*
 * Answers what language the player uses and passes full-screen and quit requests on to the
 * renderer and the engine. The language comes from an override or from the environment, and both
 * go through CodeFromLocaleName, so callers see one lower-case form. The override, the quit
 * handler and the full-screen flag share one process-wide state.
 */
#include "platform/services/device.h"

#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/render/render_device.h"
#include "platform/services/service_log.h"

namespace {

struct DeviceState {
    std::string languageOverride;
    std::function<void()> quitHandler;
    bool fullScreenAsked = false;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string Device::CodeFromLocaleName(std::string_view name) {
    // LANGUAGE may list several, "it:en"; the first counts.
    name = name.substr(0, name.find(':'));
    // These name the absence of a locale, so they yield no code and LanguageCode moves on to the
    // next variable.
    if (name == "C" || name == "POSIX" || name.substr(0, 2) == "C.") return {};
    std::size_t n = 0;
    while (n < name.size() && IsLetter(name[n])) ++n;
    // "it_IT.UTF-8" stops at n = 2 on '_' and gives "it"; "english" runs to n = 7 and is refused.
    if (n < 2 || n > 3) return {};
    if (n < name.size() && name[n] != '_' && name[n] != '-' && name[n] != '.' && name[n] != '@') return {};
    std::string code(name.substr(0, n));
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return code;
}

std::string Device::LanguageCode() {
    const std::string& forced = State().languageOverride;
    if (!forced.empty()) return forced;
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        // With LC_ALL=C and LANG=it_IT.UTF-8 the first gives nothing and the second decides: "it".
        std::string code = CodeFromLocaleName(value);
        if (!code.empty()) return code;
    }
    return "en";
}

void Device::SetLanguageOverride(std::string code) {
    std::string parsed = CodeFromLocaleName(code);
    if (!code.empty() && parsed.empty())
        ServiceLog(ServiceLogLevel::kWarning, "Device: unknown language " + code);
    // Text that names no language is logged and also clears an earlier override.
    State().languageOverride = parsed;
}

bool Device::SetFullScreen() {
    // Recorded before the renderer is asked, so the flag is set even when no window takes the
    // request.
    State().fullScreenAsked = true;
    return RenderDevice::FillDesktop();
}

bool Device::FullScreenAsked() {
    return State().fullScreenAsked;
}

void Device::Quit() {
    ServiceLog(ServiceLogLevel::kInfo, "Device: quit");
    if (State().quitHandler) State().quitHandler();
    Engine::RequestQuit();
}

void Device::SetQuitHandler(std::function<void()> handler) {
    State().quitHandler = std::move(handler);
}
