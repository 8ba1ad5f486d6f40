#pragma once
// PNG pictures in and out of memory, always as 8-bit RGBA rows, top row first.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

class Png {
public:
    // Largest side accepted when reading; bigger pictures are refused rather than allocated.
    static constexpr int kMaxSide = 8192;

    // A corrupt, truncated or oversized picture gives nullopt and, when asked, the reason.
    static std::optional<PngImage> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Empty when the image is inconsistent (size does not match the pixels) or encoding fails.
    static std::vector<std::uint8_t> Encode(const PngImage& image, std::string* error = nullptr);

    static std::optional<PngImage> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);
    static bool WriteFile(const std::filesystem::path& path, const PngImage& image,
                          std::string* error = nullptr);
};
