#pragma once
// The platform log: stderr, a log file in the data folder, and listeners (the debug console).
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { kInfo, kWarning, kError };

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // What a reply from outside may put in a line: its first `max` bytes (whole characters), then the
    // full size, with control bytes and broken UTF-8 escaped ("\n", "\x01").
    static constexpr std::size_t kExcerptBytes = 300;
    static std::string Excerpt(std::string_view text, std::size_t max = kExcerptBytes);
    // Logs a reply body (info), as an excerpt.
    static void Reply(std::string_view body);

    // Appends every later line to the file (null path closes it). Past `kMaxFileBytes` the file is
    // moved to "<path>.1" (replacing the older one) and a new one begun, so the log stays bounded.
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetEcho(bool toStderr);  // tests may silence stderr

    using Listener = std::function<void(LogLevel, std::string_view)>;
    static int AddListener(Listener fn);
    static void RemoveListener(int id);
};

// Collects log lines while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view part) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    int _id;
    std::vector<Line> _lines;
};
