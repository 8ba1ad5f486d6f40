#pragma once
// Where record files live: stored preferences and the app's data folder, plus the platform log.
// Kept apart so the record format does not depend on how either is stored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileStorage {
public:
    static std::string GetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void Save();

    // Names from outside stay inside the data folder; a name that would leave it reads as missing.
    static bool DataFileExists(const std::string& name);
    static std::optional<std::vector<std::uint8_t>> ReadDataFile(const std::string& name);
    static bool WriteDataFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    static void DeleteDataFile(const std::string& name);

    static void LogWarning(const std::string& line);
};
