#pragma once
// Decimal text to single precision, reading "." and "," alike so that the device's region settings
// never change a result.
#include <stdexcept>
#include <string>
#include <string_view>

// Accepted for the callers' sake and ignored: the parse is always the same.
enum class NumberStyles { kAny, kFloat, kInteger };

class Float {
public:
    // A piece that is not a decimal integer, or a text without any piece.
    class FormatError : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };
    // A piece, or the fraction's power of ten, beyond the 32-bit range.
    class OverflowError : public std::overflow_error {
    public:
        using std::overflow_error::overflow_error;
    };

    static float Parse(std::string_view number, NumberStyles style = NumberStyles::kAny);

    // The integer rule used for each piece: optional white space around, an optional sign, digits.
    static int ParseInt32(std::string_view piece);
};
