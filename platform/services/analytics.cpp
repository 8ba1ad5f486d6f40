/*
 * Turns analytics calls into service-log lines, with one process-wide flag that Start sets, Reset
 * clears and LogEvent reads to mark events logged too early.
 */
#include "platform/services/analytics.h"

#include "platform/services/service_log.h"

namespace {

bool& Started() {
    static bool started = false;
    return started;
}

// Start counts as done whatever this returns; a mismatch only adds a note to its log line.
bool WellFormedKey(const std::string& key) {
    if (key.size() != 20) return false;
    for (char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

void Analytics::Start(const std::string& apiKey) {
    Started() = true;
    ServiceLog(ServiceLogLevel::kInfo,
               std::string("Analytics: started") +
                   (WellFormedKey(apiKey) ? "" : " (the key does not look like one)"));
}

bool Analytics::IsStarted() {
    return Started();
}

void Analytics::LogEvent(const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    std::string line = "Analytics: event " + name;
    // The name "win" with the pair level and 3 gives "Analytics: event win level=3".
    for (const auto& [k, v] : values) line += " " + k + "=" + v;
    if (!Started()) line += " (not started)";
    ServiceLog(ServiceLogLevel::kInfo, line);
}

void Analytics::Reset() {
    Started() = false;
}
