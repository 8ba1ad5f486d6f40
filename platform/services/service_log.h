#pragma once
// Log lines of the outside services. They go to the platform log; a test may catch them instead.
#include <functional>
#include <string>

enum class ServiceLogLevel { kInfo, kWarning, kError };

void ServiceLog(ServiceLogLevel level, const std::string& text);
// Replaces where the lines go; an empty sink restores the default.
void SetServiceLogSink(std::function<void(ServiceLogLevel, const std::string&)> sink);
