/*
 * Compiles the pattern on each call and matches the entire text; a regex_error from either step is
 * logged and counts as no match.
 */
#include "platform/formats/whole_match.h"

#include <regex>

#include "platform/engine/log.h"

bool WholeMatch(std::string_view text, const std::string& pattern) {
    try {
        const std::regex re(pattern, std::regex::ECMAScript);
        return std::regex_match(text.begin(), text.end(), re);
    } catch (const std::regex_error& e) {
        Log::Error("bad pattern " + pattern + ": " + e.what());
        return false;
    }
}
