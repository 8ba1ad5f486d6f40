#include "platform/services/service_log.h"

#include <cstdio>

namespace {

std::function<void(ServiceLogLevel, const std::string&)>& Sink() {
    static std::function<void(ServiceLogLevel, const std::string&)> sink;
    return sink;
}

}  // namespace

void ServiceLog(ServiceLogLevel level, const std::string& text) {
    if (Sink()) {
        Sink()(level, text);
        return;
    }
    const char* tag = level == ServiceLogLevel::kError     ? "error"
                      : level == ServiceLogLevel::kWarning ? "warning"
                                                           : "info";
    std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
}

void SetServiceLogSink(std::function<void(ServiceLogLevel, const std::string&)> sink) {
    Sink() = std::move(sink);
}
