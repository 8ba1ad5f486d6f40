/*
 * Turns the program's arguments into options, checks the scene names among them, and watches the
 * run for pictures and the stop. ParseCommandLine knows nothing of scenes, so CheckSceneNames is a
 * separate step for after the scene table is filled. WatchScenes hooks into the frame loop, and
 * the call it returns must be made at the stop to take the last picture and remove the hooks.
 */
#include "app/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/engine/app_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

// The defaults named for --seconds and --data-dir are not filled in by ParseCommandLine: without
// the option, seconds stays unset and dataDir empty.
const char* UsageText() {
    return "usage: kotril [options]\n"
           "  --offline          play from built-in resources and stored preferences (default)\n"
           "  --online           play against the server\n"
           "  --server URL       the server's base address (with --online)\n"
           "  --italian          the Italian edition\n"
           "  --headless         run without a window\n"
           "  --seconds N        stop after N seconds (headless default: 10)\n"
           "  --screenshot FILE  save the last frame as PNG when stopping\n"
           "  --data-dir DIR     where stored preferences and pictures live\n"
           "                     (default $XDG_DATA_HOME/kotril or ~/.local/share/kotril)\n"
           "  --language CODE    texts in this language (en, it) instead of the device's\n"
           "  --screenshots DIR  save a picture of each scene passed (headless)\n"
           "  --exit-on SCENE    stop at the first frame of that scene\n"
           "  --scene NAME       start in a developer scene (TestFile, TestXML, TestLogin, ...);\n"
           "                     the game's own scenes start only from the road\n"
           "  --log-touch-points log where each touch item can be clicked, in window pixels\n"
           "                     (for driving the window from outside, as tests do)\n"
           "  --help             show this text\n";
}

// Stops at the first error, leaving the options read so far in place, so the error has to be
// looked at before they are used. A repeated option takes its last value, and --help does not end
// the reading.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine out;
    AppOptions& o = out.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, and moves i past it so the loop does not read it
        // as an option.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--offline") {
            o.online = false;
        } else if (a == "--online") {
            o.online = true;
        } else if (a == "--server") {
            if (!value(o.server)) return out;
        } else if (a == "--italian") {
            o.italian = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seconds") {
            if (!value(v)) return out;
            char* end = nullptr;
            float s = std::strtof(v.c_str(), &end);
            // "5s" stops at the s and fails, as do "inf" and a number too large for a float; an
            // empty value needs its own test, since there end already points at the terminator. 0
            // is accepted.
            if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0) {
                out.error = "--seconds needs a number of seconds, not '" + v + "'";
                return out;
            }
            o.seconds = s;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return out;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return out;
        } else if (a == "--language") {
            if (!value(o.language)) return out;
        } else if (a == "--screenshots") {
            if (!value(o.screenshots)) return out;
        } else if (a == "--exit-on") {
            if (!value(o.exitOn)) return out;
        } else if (a == "--scene") {
            if (!value(o.scene)) return out;
        } else if (a == "--log-touch-points") {
            o.logTouchPoints = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            out.error = "unknown option '" + a + "'";
            return out;
        }
    }
    return out;
}

std::string CheckSceneNames(const AppOptions& options, const std::function<bool(const std::string&)>& known,
                            const std::function<bool(const std::string&)>& own) {
    // The first error found is returned. --exit-on is not tested against own, since the run may
    // stop at any scene the table knows.
    if (!options.scene.empty() && !known(options.scene))
        return "--scene: no scene named '" + options.scene + "'";
    if (!options.scene.empty() && own(options.scene))
        return "--scene: '" + options.scene +
               "' is one of the game's own scenes, which start only from the road (run without --scene; "
               "--exit-on stops at a scene)";
    if (!options.exitOn.empty() && !known(options.exitOn))
        return "--exit-on: no scene named '" + options.exitOn + "'";
    return "";
}

std::function<void()> WatchScenes(const AppOptions& o) {
    if (o.screenshots.empty() && o.exitOn.empty()) return [] {};
    struct Watch {
        std::string scene;
        int index = 0;
        bool taken = false;
    };
    auto watch = std::make_shared<Watch>();
    auto take = [watch, o](const std::string& scene) {
        if (o.screenshots.empty() || watch->taken || scene.empty() || !AppHooks::screenshot) return;
        // Set before writing, so a failed picture is not tried again on the next frame; the number
        // still moves on.
        watch->taken = true;
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d-", watch->index++);
        const std::string file = o.screenshots + "/" + prefix + scene + ".png";
        if (!AppHooks::screenshot(file)) Log::Warning("Could not write the screenshot " + file);
    };
    // Drawn, with a load pending: the scene's last frame.
    const int draw = Engine::AddHook(FrameHook::kDraw, [take] {
        if (!SceneManager::PendingScene().empty()) take(SceneManager::CurrentScene());
    });
    // Say "Boot" is noted and "Logos" is pending: the draw hook writes 00-Boot.png as the first
    // picture. At the end of the first frame in "Logos" the take for "Boot" is skipped as done,
    // then "Logos" is noted and may be pictured in turn. Before any scene is noted the name is
    // empty, and take returns.
    const int end = Engine::AddHook(FrameHook::kFrameEnd, [watch, take, o] {
        const std::string& now = SceneManager::CurrentScene();
        if (now == watch->scene) return;
        // A load asked for after the drawing: the headless surface still holds the old scene's last frame.
        take(watch->scene);
        watch->scene = now;
        watch->taken = false;
        if (now == o.exitOn) Engine::RequestQuit();
    });
    // The stop ends the watch, so that a later run in the same process does not inherit it.
    return [watch, take, draw, end] {
        // Does nothing if the stopping scene had its picture at the drawing.
        take(watch->scene);
        Engine::RemoveHook(draw);
        Engine::RemoveHook(end);
    };
}
