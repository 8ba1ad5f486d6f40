#pragma once
// The program's command line.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool online = false;  // offline is the default
    std::string server;
    bool italian = false;
    bool headless = false;
    std::optional<float> seconds;
    std::string screenshot;
    std::string dataDir;
    std::string language;         // two-letter code in place of the device's
    std::string screenshots;      // folder: one picture of each scene passed
    std::string exitOn;           // stop at the first frame of this scene
    std::string scene;            // a developer scene to start in place of the game's first scene
    bool logTouchPoints = false;  // test support: log where each touch item can be clicked
    bool help = false;
};

struct ParsedCommandLine {
    AppOptions options;
    std::string error;  // empty when the line was understood
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
// The error of a scene named by --scene or --exit-on that `known` does not know, or of a --scene that is one
// of the game's own scenes (`own`): those start only from the road, which makes what they need first (the
// texts read, the player logged on, the screen they come from); empty when all is well (or nothing is
// given). Checked once the scene table is filled.
std::string CheckSceneNames(const AppOptions& options, const std::function<bool(const std::string&)>& known,
                            const std::function<bool(const std::string&)>& own);
const char* UsageText();

// --screenshots DIR keeps a picture of every scene the run passes, taken on the scene's last frame (the
// doors open by then), and of the scene it stops in; --exit-on SCENE stops at that scene's first frame.
// Gives the call that takes the last picture at the stop and ends the watch.
std::function<void()> WatchScenes(const AppOptions& options);
