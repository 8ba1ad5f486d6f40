#pragma once
// INI texts on inih: "[section]" headers and "key = value" lines; ';' and '#' start comments.
// Keys before any header belong to the section "". Later duplicates replace earlier values.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/formats/number.h"

class Ini {
public:
    // Always gives a table; lines that could not be read are skipped and the first one is reported.
    static Ini Parse(std::string_view text);

    // 0 when every line was read, else the number of the first bad line.
    int FirstErrorLine() const { return _firstErrorLine; }

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    Parsed<int> GetInt(std::string_view section, std::string_view key) const;
    Parsed<float> GetFloat(std::string_view section, std::string_view key) const;
    Parsed<bool> GetBool(std::string_view section, std::string_view key) const;

    const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& Sections()
        const {
        return _sections;
    }

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> _sections;
    int _firstErrorLine = 0;
};
