/*
 * Fills a two-level map, section then key, by having inih call back for each entry. Get looks a
 * value up as text, and the typed getters hand that text to Number, so an absent key and an
 * unreadable value come back with different statuses.
 */
#include "platform/formats/ini.h"

#include <ini.h>

namespace {

int Handler(void* user, const char* section, const char* name, const char* value) {
    // The cast must name the exact type of _sections, because Parse passes its address through a
    // void pointer.
    auto& sections =
        *static_cast<std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>*>(
            user);
    if (!name) {
        // The bare subscript creates the section, so one reported without a key still shows up in
        // Sections().
        sections[section ? section : ""];
        return 1;
    }
    sections[section ? section : ""][name] = value ? value : "";
    return 1;
}

}  // namespace

Ini Ini::Parse(std::string_view text) {
    Ini ini;
    // inih wants a terminated string; an embedded NUL simply ends the text early.
    std::string copy(text);
    int result = ini_parse_string(copy.c_str(), Handler, &ini._sections);
    ini._firstErrorLine = result > 0 ? result : 0;
    return ini;
}

std::optional<std::string> Ini::Get(std::string_view section, std::string_view key) const {
    auto s = _sections.find(section);
    if (s == _sections.end()) return std::nullopt;
    auto k = s->second.find(key);
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

Parsed<int> Ini::GetInt(std::string_view section, std::string_view key) const {
    return Number::ParseOptionalInt(Get(section, key));
}
Parsed<float> Ini::GetFloat(std::string_view section, std::string_view key) const {
    return Number::ParseOptionalFloat(Get(section, key));
}
Parsed<bool> Ini::GetBool(std::string_view section, std::string_view key) const {
    std::optional<std::string> text = Get(section, key);
    // An absent key gives the default Parsed, whose status is kMissing.
    return text ? Number::ParseBool(*text) : Parsed<bool>{};
}
