/*
 * Sends each line to stderr, to an optional size-limited file and to listeners, in that order, all
 * from Write under one lock. The shared state is a single struct built on first use. A file that
 * grows past the limit is renamed with a .1 suffix and a fresh one takes over. Excerpt turns
 * arbitrary bytes into one line with ASCII control characters escaped, which Reply logs as info.
 * LogCapture is a listener that gathers lines for as long as it lives.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
struct LogState {
    // Recursive because listeners run with the lock held and may log or remove themselves.
    std::recursive_mutex mutex;
    std::ofstream file;
    std::string path;
    std::uintmax_t fileBytes = 0;
    bool echo = true;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
};
LogState& L() {
    static LogState s;
    return s;
}
// Length of the UTF-8 character starting at text[at], or 0 when the bytes there are not one.
std::size_t CharLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Bytes 0x80 to 0xbf only continue a character, 0xc0 and 0xc1 could only start overlong forms,
    // and 0xf5 upwards lies past the last code point, so all of these give 0.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xc2 && lead < 0xe0 ? 2
                         : lead >= 0xe0 && lead < 0xf0 ? 3
                         : lead >= 0xf0 && lead < 0xf5 ? 4
                                                       : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
    return length;
}

void Reopen(LogState& s, std::ios::openmode mode) {
    s.file.open(s.path, mode);
    if (!s.file.is_open()) std::fprintf(stderr, "[warning] cannot open the log file %s\n", s.path.c_str());
}

// The full file becomes the older one and a fresh file takes the new lines.
void Rotate(LogState& s) {
    s.file.close();
    std::error_code ec;
    // Replaces an earlier .1 file, so at most one older file is kept.
    std::filesystem::rename(s.path, s.path + ".1", ec);
    s.fileBytes = 0;
    // If the rename failed, the full file is still in place and is emptied, so that it cannot grow
    // without limit.
    Reopen(s, ec ? std::ios::trunc : std::ios::app);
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
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        s.file.flush();
        // Counts prefix, text and newline: "abc" at info level adds 7 + 3 + 1 = 11 bytes. The
        // check follows the write, so a file can pass the limit by its last line.
        s.fileBytes += std::char_traits<char>::length(Prefix(level)) + text.size() + 1;
        if (s.fileBytes > Log::kMaxFileBytes) Rotate(s);
    }
    auto listeners = s.listeners;  // a listener may remove itself
    // A listener removed during this round is still called in it, since the loop walks the copy.
    for (auto& [id, fn] : listeners) fn(level, text);
}

void Log::OpenFile(const std::string& path) {
    auto& s = L();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.path = path;
    s.fileBytes = 0;
    if (path.empty()) return;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Starts from the size already on disk, so the limit holds across runs.
    if (!ec) s.fileBytes = size;
    if (s.fileBytes > Log::kMaxFileBytes) {
        Rotate(s);
        return;
    }
    Reopen(s, std::ios::app);
}

// The limit counts input bytes, so the escaped result can be longer than max. For a text of "a"
// and a two-byte character with max 2, the character would end at 3, so the result is "a ... (3
// bytes)".
std::string Log::Excerpt(std::string_view text, std::size_t max) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    std::size_t at = 0;
    while (at < text.size() && at < max) {
        const auto c = static_cast<unsigned char>(text[at]);
        const std::size_t length = CharLength(text, at);
        if (length > 1) {
            if (at + length > max) break;  // no character cut in half
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            // Doubled so that a backslash in the text cannot be mistaken for an escape made here.
            out += "\\\\";
        } else if (length == 1 && c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else {
            // Control characters and bytes that are not valid UTF-8 end up here: 0xff becomes
            // \xff.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        ++at;
    }
    if (at < text.size()) out += " ... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void Log::Reply(std::string_view body) {
    Info(Excerpt(body));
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
    // Ids are not reused, so removing one twice cannot take out a later listener.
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
    // The listener holds this, so it must be gone before the captured lines are.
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
