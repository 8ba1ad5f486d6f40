/*
 * Keeps preferences and data files in two in-memory maps, so nothing stored here outlives the
 * process. Values are copied in and out, and callers never hold references into the maps.
 */
#include "foundation/file_storage.h"

#include <cstdio>
#include <map>

// Stand-in until stored preferences and the data folder are wired in.
namespace {
std::map<std::string, std::string>& Prefs() {
    // Built on first use, so calls made during static initialisation of other files find a
    // constructed map.
    static std::map<std::string, std::string> prefs;
    return prefs;
}
std::map<std::string, std::vector<std::uint8_t>>& Files() {
    static std::map<std::string, std::vector<std::uint8_t>> files;
    return files;
}
}  // namespace

std::string FileStorage::GetString(const std::string& key) {
    // Uses find because operator[] would insert an empty entry. A missing key and a stored empty
    // text look alike to the caller.
    auto it = Prefs().find(key);
    return it == Prefs().end() ? std::string() : it->second;
}
void FileStorage::SetString(const std::string& key, const std::string& value) { Prefs()[key] = value; }
void FileStorage::DeleteKey(const std::string& key) { Prefs().erase(key); }
void FileStorage::Save() {}
bool FileStorage::DataFileExists(const std::string& name) { return Files().count(name) > 0; }
std::optional<std::vector<std::uint8_t>> FileStorage::ReadDataFile(const std::string& name) {
    auto it = Files().find(name);
    if (it == Files().end()) return std::nullopt;
    return it->second;
}
bool FileStorage::WriteDataFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Files()[name] = bytes;
    return true;
}
void FileStorage::DeleteDataFile(const std::string& name) { Files().erase(name); }
void FileStorage::LogWarning(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
