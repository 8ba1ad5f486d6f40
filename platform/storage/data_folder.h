#pragma once
// The app's data folder, and the resolver that keeps names from outside inside it.
#include <filesystem>
#include <optional>
#include <string_view>

class DataFolder {
public:
    // --data-dir; default $XDG_DATA_HOME/kotril, else ~/.local/share/kotril.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();
    static std::filesystem::path DefaultRoot();
    // Creates the folder when missing; false (logged) when it cannot.
    static bool Ensure();

    // A single file name from outside: refused (logged, nullopt) when empty, ".", "..", absolute,
    // or holding '/', '\\' or a NUL.
    static std::optional<std::filesystem::path> Resolve(std::string_view name);
    // A relative path of '/'-separated names, each checked like Resolve (a leading '/' is refused).
    static std::optional<std::filesystem::path> ResolvePath(std::string_view relative);
    static bool IsSafeName(std::string_view name);
};
