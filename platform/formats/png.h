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
    // Largest side of any picture read (the biggest the game ships is 360); a bigger one is refused from
    // its header, before anything is allocated for it.
    static constexpr int kMaxSide = 2048;
    // Largest side written (screenshots of a large window).
    static constexpr int kMaxWriteSide = 8192;

    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    // The size in the header chunk that must open every PNG; nullopt when there is none.
    static std::optional<Size> HeaderSize(std::span<const std::uint8_t> bytes);

    // A corrupt, truncated or oversized picture gives nullopt and, when asked, the reason.
    static std::optional<PngImage> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Empty when the image is inconsistent (size does not match the pixels) or encoding fails.
    static std::vector<std::uint8_t> Encode(const PngImage& image, std::string* error = nullptr);

    static std::optional<PngImage> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);
    static bool WriteFile(const std::filesystem::path& path, const PngImage& image,
                          std::string* error = nullptr);
};
