/*
 * Decides where the program keeps its data and turns names into paths under that root. The root is
 * either set with SetRoot or worked out from the environment on first use, then kept. Resolve
 * takes a single name and ResolvePath a slash-separated one; both check each part with IsSafeName
 * before joining it, and log and return nullopt on refusal. Ensure creates the folder; resolving a
 * name does not.
 */
#include "platform/storage/data_folder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/log.h"

namespace {
std::optional<std::filesystem::path> g_root;

// Quoted and printable, for log lines about names that came from outside.
std::string Shown(std::string_view name) {
    std::string out = "'";
    // At most 200 bytes are shown, and a control or non-ASCII byte becomes '?', so a name cannot
    // break up the log line.
    for (unsigned char ch : name.substr(0, 200))
        out += (ch >= 0x20 && ch < 0x7f) ? static_cast<char>(ch) : '?';
    return out + "'";
}
}  // namespace

void DataFolder::SetRoot(const std::filesystem::path& root) {
    g_root = root;
}

std::filesystem::path DataFolder::DefaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, here and for HOME, as it would make the folder depend on the
    // working directory.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "kotril";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "kotril";
    return std::filesystem::current_path() / ".kotril-data";
}

std::filesystem::path DataFolder::Root() {
    // Fixed on first use: later changes to the environment or working directory do not move it,
    // but SetRoot still does.
    if (!g_root) g_root = DefaultRoot();
    return *g_root;
}

bool DataFolder::Ensure() {
    std::error_code ec;
    std::filesystem::create_directories(Root(), ec);
    // A folder that already exists is not an error.
    if (ec) {
        Log::Error("Cannot create the data folder " + Root().string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool DataFolder::IsSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 takes in the NUL; as a plain C string the set would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> DataFolder::Resolve(std::string_view name) {
    if (!IsSafeName(name)) {
        Log::Warning("Refused a file name outside the data folder: " + Shown(name));
        return std::nullopt;
    }
    // The check must come first: joining an absolute path with / discards the root.
    return Root() / std::string(name);
}

std::optional<std::filesystem::path> DataFolder::ResolvePath(std::string_view relative) {
    std::filesystem::path out = Root();
    std::string_view rest = relative;
    // Runs at least once, so an empty path is refused as an empty segment. "saves/slot1" takes
    // "saves", then "slot1", and ends; "a//b" fails on the empty middle part.
    do {
        auto slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        if (!IsSafeName(seg)) {
            Log::Warning("Refused a path outside the data folder: " + Shown(relative));
            return std::nullopt;
        }
        out /= std::string(seg);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Catches a trailing slash: "a/" leaves nothing after it, which the loop condition would
        // otherwise take for a normal end.
        if (slash != std::string_view::npos && rest.empty()) {
            Log::Warning("Refused a path outside the data folder: " + Shown(relative));
            return std::nullopt;
        }
    } while (!rest.empty());
    return out;
}
