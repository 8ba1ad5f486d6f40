// kotril: starts the game offline (or online), in a window or headless.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/boot_scenes.h"
#include "app/command_line.h"
#include "app/platform_setup.h"
#include "app/scene_table.h"
#include "app/touch_point_log.h"
#include "core/model/game_data.h"
#include "foundation/urls.h"
#include "platform/engine/app_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/http.h"
#include "platform/render/frame_pacer.h"
#include "platform/services/device.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {
constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr float kHeadlessDefaultSeconds = 10.0f;
constexpr float kLongestFrame = 0.1f;  // a stall (debugger, suspend) does not jump the game ahead

bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// scheme://host[:port] of an address.
std::string OriginOf(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

// Online, each frame waits for its moment on the wall clock (the step stays fixed), since a server
// answers in real time; offline runs go as fast as they can.
void RunHeadless(float seconds, bool paced) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    long frames = static_cast<long>(seconds / kHeadlessStep + 0.5f);
    for (long i = 0; i < frames && !Engine::QuitRequested(); ++i) {
        Engine::Frame(kHeadlessStep);
        if (paced)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<clock::duration>(
                            std::chrono::duration<double>((i + 1) * double{kHeadlessStep})));
    }
}

// A real step each frame, paced to the display: vsync where the present waits for it, else a sleep to the
// next 1/60 s tick.
void RunWindow(const AppOptions& o) {
    using clock = std::chrono::steady_clock;
    FramePacer pacer;
    auto last = clock::now();
    auto start = last;
    while (!Engine::QuitRequested()) {
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > kLongestFrame) dt = kLongestFrame;
        Engine::Frame(dt);
        if (o.seconds && std::chrono::duration<float>(now - start).count() >= *o.seconds) break;
        pacer.Wait();
    }
}
}  // namespace

int main(int argc, char** argv) {
    ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kotril: %s\n%s", parsed.error.c_str(), UsageText());
        return 2;
    }
    AppOptions o = parsed.options;
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.online && o.server.empty()) Log::Warning("--online without --server: using the built-in address");
    if (!o.server.empty()) {
        // Plain http only for a test server on this computer; every other server is https.
        const std::string origin = OriginOf(o.server);
        const bool local = KOTRIL_Urls::IsLoopbackHttp(origin);
        if (KOTRIL_Urls::SetLocalTestOrigin(origin)) {
            Http::SetBaseUrl(o.server);
            if (local)
                Log::Warning("--server " + o.server +
                             ": plain http, accepted for a test server on this computer");
        } else {
            Log::Warning(
                "--server " + o.server +
                " is not an https address (plain http only on this computer); keeping the built-in one");
        }
    }
    if (!o.language.empty()) Device::SetLanguageOverride(o.language);
    if (!o.screenshots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.screenshots, ec);
    }

    if (!o.dataDir.empty()) DataFolder::SetRoot(o.dataDir);
    if (DataFolder::Ensure()) Log::OpenFile((DataFolder::Root() / "kotril.log").string());
    Log::Info(std::string("kotril starting ") + (o.online ? "online" : "offline") + ", data in " +
              DataFolder::Root().string());
    SetCurrentOptions(o);

    bool headless = o.headless || !HaveDisplay();
    Engine::SetHeadless(headless);
    SetupPlatform(o);  // the layers register their AppHooks here
    if (o.logTouchPoints) TouchPointLog::Install();
    if (!headless && !(AppHooks::openDisplay && AppHooks::openDisplay(false))) {
        Log::Warning("No window could be opened; running headless");
        headless = true;
    }
    // Headless frames are drawn only when someone will look at them.
    bool wantPictures = !o.screenshot.empty() || !o.screenshots.empty();
    if (headless && wantPictures && AppHooks::openDisplay && !AppHooks::openDisplay(true))
        Log::Warning("No offscreen drawing surface; running without drawing");
    // Only the last picture is kept: draw that one alone.
    if (headless && o.screenshots.empty() && AppHooks::drawEachFrame) AppHooks::drawEachFrame(false);
    Engine::SetHeadless(headless);

    RegisterScenes();
    if (const std::string bad = CheckSceneNames(
            o, [](const std::string& n) { return SceneManager::Has(n); }, BootScenes::StartsOnlyFromTheRoad);
        !bad.empty()) {
        std::fprintf(stderr, "kotril: %s\n%s", bad.c_str(), UsageText());
        ShutdownPlatform();
        if (AppHooks::closeDisplay) AppHooks::closeDisplay();
        PlayerPrefs::Close();
        Log::CloseFile();
        return 2;
    }
    const std::function<void()> lastPicture = WatchScenes(o);
    // A developer scene started by name skips the first scene, which is where the mode is set.
    if (!o.scene.empty()) KOTRIL_GameData::OFFLINE = !o.online;
    if (!SceneManager::LoadSceneNow(o.scene.empty() ? kFirstScene : o.scene)) return 1;
    if (headless)
        RunHeadless(o.seconds.value_or(kHeadlessDefaultSeconds), o.online);
    else
        RunWindow(o);
    lastPicture();

    int rc = 0;
    if (!o.screenshot.empty()) {
        if (!AppHooks::screenshot) {
            Log::Warning("Drawing is not available in this build: no screenshot written to " + o.screenshot);
        } else if (!AppHooks::screenshot(o.screenshot)) {
            Log::Error("Could not write the screenshot " + o.screenshot);
            rc = 1;
        } else {
            Log::Info("Screenshot written to " + o.screenshot);
        }
    }
    Engine::SendApplicationQuit();
    PlayerPrefs::Save();
    Log::Info("Scenes: " + [] {
        std::string s;
        for (const auto& n : SceneManager::History()) s += (s.empty() ? "" : " -> ") + n;
        return s;
    }());
    Engine::Reset();
    ShutdownPlatform();
    if (AppHooks::closeDisplay) AppHooks::closeDisplay();
    PlayerPrefs::Close();
    Log::CloseFile();
    return rc;
}
