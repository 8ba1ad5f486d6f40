#pragma once
// Stored preferences: int, float and string values by key.
// On disk they live in an SQLite database in the data folder (WAL). Changes since the last Save()
// form one open transaction: Save() commits it, so a crash loses at most the unsaved changes and
// never leaves half of them. A file SQLite reports as damaged is set aside under a new name and a fresh
// one started; a file that cannot be used for any other reason (permissions, a full disk, a read-only
// folder, a lock) is left as it is and the run keeps its preferences in memory, starting from what
// could still be read.
#include <filesystem>
#include <string>
#include <string_view>

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // Opens the store file (the default is "prefs.sqlite" in the data folder, opened on first use).
    // False when the run keeps its preferences in memory instead.
    static bool Open(const std::filesystem::path& file);
    // Tests: a fresh, empty store in memory.
    static void UseMemoryStore();
    // Closes without saving (unsaved changes are rolled back).
    static void Close();
};
