#include "foundation/float.h"

#include <cstdint>
#include <vector>

namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

int Float::ParseInt32(std::string_view piece) {
    std::string_view s = Trim(piece);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        throw FormatError("Input string was not in a correct format: '" + std::string(piece) + "'");
    // A piece that is no number is a format error however many digits come before the stray character.
    for (char c : s)
        if (c < '0' || c > '9')
            throw FormatError("Input string was not in a correct format: '" + std::string(piece) + "'");
    std::int64_t value = 0;
    for (char c : s) {
        value = value * 10 + (c - '0');
        if (value > std::int64_t{2147483648})
            throw OverflowError("Value was either too large or too small for an Int32: '" +
                                std::string(piece) + "'");
    }
    if (negative) value = -value;
    if (value > std::int64_t{2147483647})
        throw OverflowError("Value was either too large or too small for an Int32: '" + std::string(piece) +
                            "'");
    return static_cast<int>(value);
}

float Float::Parse(std::string_view number, NumberStyles) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= number.size(); ++i) {
        if (i == number.size() || number[i] == '.' || number[i] == ',') {
            if (i > start) pieces.push_back(number.substr(start, i - start));
            start = i + 1;
            if (pieces.size() == 2) break;  // pieces after the second are ignored
        }
    }
    if (pieces.empty())
        throw FormatError("Input string was not in a correct format: '" + std::string(number) + "'");

    const int whole = ParseInt32(pieces[0]);
    if (pieces.size() == 1) return static_cast<float>(whole);

    // A trailing space or CR must not count as a fraction digit ("1.5 " reads 1.5).
    const std::string_view fraction = Trim(pieces[1]);
    const int f = ParseInt32(fraction);
    // 10 to the number of fraction digits, as a 32-bit integer: ten digits or more overflow.
    if (fraction.size() > 9) throw OverflowError("Value was either too large or too small for an Int32");
    int d = 1;
    for (std::size_t k = 0; k < fraction.size(); ++k) d *= 10;
    const float q = static_cast<float>(f) / static_cast<float>(d);
    if (Trim(pieces[0]).front() == '-') return static_cast<float>(whole) - q;
    return q + static_cast<float>(whole);
}
