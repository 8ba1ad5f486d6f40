#pragma once
// Built-in resources compiled into the binary, read by their path under resources/.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Resource {
    std::string_view path;
    std::span<const std::uint8_t> bytes;

    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

class Resources {
public:
    // Exact path first ("texts/en.txt"); otherwise a file whose path without its extension matches
    // ("Xmls/hall" finds "Xmls/hall.xml") when exactly one does.
    static std::optional<Resource> Load(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    // Paths under a folder prefix ("Xmls/"), sorted.
    static std::vector<std::string> List(std::string_view prefix);
};
