#include "platform/engine/log.h"

#include <cstdio>
#include <fstream>

namespace {
struct LogState {
    std::recursive_mutex mutex;
    std::ofstream file;
    bool echo = true;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
};
LogState& L() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::kWarning:
            return "[warning] ";
        case LogLevel::kError:
            return "[error] ";
        default:
            return "[info] ";
    }
}
}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::kInfo, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::kWarning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::kError, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = L();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        s.file.flush();
    }
    auto listeners = s.listeners;  // a listener may remove itself
    for (auto& [id, fn] : listeners) fn(level, text);
}

void Log::OpenFile(const std::string& path) {
    auto& s = L();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) std::fprintf(stderr, "[warning] cannot open the log file %s\n", path.c_str());
}

void Log::CloseFile() {
    OpenFile("");
}

void Log::SetEcho(bool toStderr) {
    std::lock_guard lock(L().mutex);
    L().echo = toStderr;
}

int Log::AddListener(Listener fn) {
    auto& s = L();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(fn));
    return id;
}

void Log::RemoveListener(int id) {
    auto& s = L();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
    _id = Log::AddListener([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}
LogCapture::~LogCapture() {
    Log::RemoveListener(_id);
}

bool LogCapture::Contains(std::string_view part) const {
    for (const auto& l : _lines)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& l : _lines)
        if (l.level == level) ++n;
    return n;
}
