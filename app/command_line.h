#pragma once
// The program's command line.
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
    std::string language;     // two-letter code in place of the device's
    std::string screenshots;  // folder: one picture of each scene passed
    std::string exitOn;       // stop at the first frame of this scene
    std::string scene;        // a developer scene to start in place of the game's first scene
    bool help = false;
};

struct ParsedCommandLine {
    AppOptions options;
    std::string error;  // empty when the line was understood
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
