/*
 * Parses with exceptions off, so failure arrives as a discarded value; the text "null" still
 * succeeds, holding a JSON null.
 */
#include "platform/formats/json.h"

std::optional<nlohmann::json> Json::Parse(std::string_view text, std::string* error) {
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        if (error) *error = "malformed JSON";
        return std::nullopt;
    }
    return value;
}
