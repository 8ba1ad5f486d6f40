#pragma once
// Strict, locale-independent number reading and writing for outside input (XML, INI, replies).
// Reading tells a missing value from a malformed or an out-of-range one, so callers pick their default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class ParseStatus { kOk, kMissing, kMalformed, kOutOfRange };

const char* ParseStatusName(ParseStatus status);

template <class T>
struct Parsed {
    ParseStatus status = ParseStatus::kMissing;
    T value{};

    bool Ok() const { return status == ParseStatus::kOk; }
    T Or(T fallback) const { return Ok() ? value : fallback; }
};

class Number {
public:
    // Surrounding ASCII blanks are ignored; an empty or all-blank text is missing. Integers are decimal with
    // an optional sign; floats use "." only and must be finite ("nan", "inf", "1,5" are malformed).
    static Parsed<int> ParseInt(std::string_view text);
    static Parsed<std::int64_t> ParseInt64(std::string_view text);
    static Parsed<float> ParseFloat(std::string_view text);
    static Parsed<double> ParseDouble(std::string_view text);
    // "true"/"false" in any case, or "1"/"0".
    static Parsed<bool> ParseBool(std::string_view text);

    // Same, for a value that may be absent altogether (an attribute or key that is not there).
    static Parsed<int> ParseOptionalInt(const std::optional<std::string>& text);
    static Parsed<float> ParseOptionalFloat(const std::optional<std::string>& text);
    static Parsed<double> ParseOptionalDouble(const std::optional<std::string>& text);

    // A number from outside (or worked out from one) as an int, truncated toward zero. Beyond the int
    // range it is kOutOfRange, with `value` the nearest int (callers that saturate use it, the others
    // treat the number as unreadable); NaN is kMalformed with value 0. Never undefined behaviour.
    static Parsed<int> ToInt(double value);

    static std::string Write(int value);
    static std::string Write(std::int64_t value);
    // General format with at most `significant` digits and "." whatever the process locale:
    // 1 -> "1", 1.2 -> "1.2", 0.1f -> "0.1".
    static std::string Write(double value, int significant = 7);
    static std::string Write(float value, int significant = 7);
};
