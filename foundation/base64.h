#pragma once
// Base64 with the standard alphabet, "=" padding and no line breaks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Util_Base64 {
public:
    static std::string Encode(const std::uint8_t* data, std::size_t size);
    static std::string Encode(const std::vector<std::uint8_t>& bytes) {
        return Encode(bytes.data(), bytes.size());
    }
    // No value when the text is not canonical Base64 (bad character, length, or padding).
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};
