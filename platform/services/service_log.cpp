/*
 * Sends each service log line to the replacement sink if one is set, otherwise to the platform log
 * at the matching level.
 */
#include "platform/services/service_log.h"

#include "platform/engine/log.h"

namespace {

std::function<void(ServiceLogLevel, const std::string&)>& Sink() {
    // A function-local static, so it is ready even for a line logged during another file's static
    // initialisation.
    static std::function<void(ServiceLogLevel, const std::string&)> sink;
    return sink;
}

}  // namespace

void ServiceLog(ServiceLogLevel level, const std::string& text) {
    // An empty std::function tests false, which is how clearing the sink brings the platform log
    // back.
    if (Sink()) {
        Sink()(level, text);
        return;
    }
    switch (level) {
        case ServiceLogLevel::kInfo:
            Log::Info(text);
            break;
        case ServiceLogLevel::kWarning:
            Log::Warning(text);
            break;
        case ServiceLogLevel::kError:
            Log::Error(text);
            break;
    }
}

void SetServiceLogSink(std::function<void(ServiceLogLevel, const std::string&)> sink) {
    Sink() = std::move(sink);
}
