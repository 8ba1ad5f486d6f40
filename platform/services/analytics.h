#pragma once
// The analytics service: here every event becomes a log line.
#include <string>
#include <utility>
#include <vector>

class Analytics {
public:
    // The key is checked for shape only (20 upper-case letters and digits) and never logged.
    static void Start(const std::string& apiKey);
    static bool IsStarted();
    static void LogEvent(const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& values = {});
    static void Reset();
};
