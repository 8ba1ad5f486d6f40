/*
 * Converts between text and numbers with from_chars and to_chars, which ignore the process locale.
 * The integer and float readers share one template that trims, checks the sign, converts and then
 * insists that the whole text was used; the optional variants put the absent case in front of it.
 * Reading failures travel in the status rather than as exceptions. The floating-point writers
 * clamp the digit count and turn negative zero into plain zero.
 */
#include "platform/formats/number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads one number that must fill the trimmed text. For int, "+42 " is cut to "42" and gives 42,
// while "4x" stops at the x and is malformed.
template <class T>
Parsed<T> FromChars(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return {ParseStatus::kMissing, T{}};
    // from_chars takes no leading '+'; a sign followed by another sign stays malformed.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would lose its plus and read as -5. A lone "+" is malformed,
        // not missing.
        if (text.empty() || text.front() == '-' || text.front() == '+') return {ParseStatus::kMalformed, T{}};
    }
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        result = std::from_chars(text.data(), end, value,
                                 std::chars_format::fixed | std::chars_format::scientific);
    } else {
        result = std::from_chars(text.data(), end, value, 10);
    }
    // Range is tested before leftover text, so for int "99999999999x" is out of range rather than
    // malformed.
    if (result.ec == std::errc::result_out_of_range) return {ParseStatus::kOutOfRange, T{}};
    if (result.ec != std::errc() || result.ptr != end) return {ParseStatus::kMalformed, T{}};
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars itself accepts "inf" and "nan", so they are turned away here.
        if (!std::isfinite(value)) return {ParseStatus::kMalformed, T{}};
    }
    return {ParseStatus::kOk, value};
}

template <class T>
std::string ToChars(T value) {
    // The longest std::int64_t text, sign included, is 20 characters, so the buffer holds any
    // value the callers pass.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

const char* ParseStatusName(ParseStatus status) {
    switch (status) {
        case ParseStatus::kOk:
            return "ok";
        case ParseStatus::kMissing:
            return "missing";
        case ParseStatus::kMalformed:
            return "malformed";
        case ParseStatus::kOutOfRange:
            return "out of range";
    }
    return "unknown";
}

Parsed<int> Number::ParseInt(std::string_view text) {
    return FromChars<int>(text);
}
Parsed<std::int64_t> Number::ParseInt64(std::string_view text) {
    return FromChars<std::int64_t>(text);
}
Parsed<float> Number::ParseFloat(std::string_view text) {
    return FromChars<float>(text);
}
Parsed<double> Number::ParseDouble(std::string_view text) {
    return FromChars<double>(text);
}

Parsed<int> Number::ToInt(double value) {
    // NaN compares false with both bounds, so without this line it would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return {ParseStatus::kMalformed, 0};
    // Both bounds are exact doubles; anything between them truncates into the range.
    constexpr double kBelow = static_cast<double>(std::numeric_limits<int>::min()) - 1.0;
    // With a 32-bit int this is 2147483648.0: 2147483647.9 lies below it and truncates to
    // 2147483647, while 2147483648.0 saturates. Infinities are caught by the same two comparisons.
    constexpr double kAbove = static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
    if (value <= kBelow) return {ParseStatus::kOutOfRange, std::numeric_limits<int>::min()};
    if (value >= kAbove) return {ParseStatus::kOutOfRange, std::numeric_limits<int>::max()};
    return {ParseStatus::kOk, static_cast<int>(value)};
}

Parsed<bool> Number::ParseBool(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return {ParseStatus::kMissing, false};
    // Only the text is lowered, so the words passed in must already be lower case. Plain ASCII
    // arithmetic keeps the locale out of it.
    auto equals = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equals("true") || text == "1") return {ParseStatus::kOk, true};
    if (equals("false") || text == "0") return {ParseStatus::kOk, false};
    return {ParseStatus::kMalformed, false};
}

Parsed<int> Number::ParseOptionalInt(const std::optional<std::string>& text) {
    // Absent text ends with the same kMissing status as an empty or blank one.
    return text ? ParseInt(std::string_view(*text)) : Parsed<int>{};
}
Parsed<float> Number::ParseOptionalFloat(const std::optional<std::string>& text) {
    return text ? ParseFloat(std::string_view(*text)) : Parsed<float>{};
}
Parsed<double> Number::ParseOptionalDouble(const std::optional<std::string>& text) {
    return text ? ParseDouble(std::string_view(*text)) : Parsed<double>{};
}

std::string Number::Write(int value) {
    return ToChars(value);
}
std::string Number::Write(std::int64_t value) {
    return ToChars(value);
}

std::string Number::Write(double value, int significant) {
    // These words do not read back: ParseDouble reports them as malformed.
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    if (significant < 1) significant = 1;
    // max_digits10 (17 for an IEEE double) is enough to restore the exact value; more digits would
    // only lengthen the text.
    if (significant > std::numeric_limits<double>::max_digits10)
        significant = std::numeric_limits<double>::max_digits10;
    char buffer[64];
    // The general format switches to an exponent for large or tiny values: with 7 digits 1234567.8
    // gives "1234568", but 12345678 gives "1.234568e+07".
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
    std::string out(buffer, result.ptr);
    // Only negative zero prints as "-0"; a tiny negative value keeps its digits and exponent.
    if (out == "-0") out = "0";
    return out;
}

std::string Number::Write(float value, int significant) {
    // Widening keeps NaN and the infinities as they are, so the double overload can spell them for
    // both types.
    if (!std::isfinite(value)) return Write(static_cast<double>(value), significant);
    if (significant < 1) significant = 1;
    if (significant > std::numeric_limits<float>::max_digits10)
        significant = std::numeric_limits<float>::max_digits10;
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
    std::string out(buffer, result.ptr);
    if (out == "-0") out = "0";
    return out;
}
