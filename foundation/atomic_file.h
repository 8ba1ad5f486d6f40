#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go to a temporary file in the
// same folder, which then replaces the target in one rename.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

class Util_AtomicFile {
public:
    // False, with the reason, when the file could not be written; the old content then stays.
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string* error = nullptr);
};
