#pragma once
// JSON texts on nlohmann-json, without exceptions: a malformed text gives nullopt.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

class Json {
public:
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);
};
