/*
 * Feeds texts to a float parser that takes either a dot or a comma as the decimal mark, and checks
 * the values, the two kinds of error and independence from the locale. Integer and fraction are
 * treated as separate pieces, which explains the limits tested here. The locale test changes
 * process-wide settings and must put them back before it ends.
 */
#include "foundation/float.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

namespace {

struct Case {
    const char* text;
    float expected;
};

TEST(FloatParse, ReadsDotAndCommaAlike) {
    // Empty pieces are dropped, so ".5" gives 5, not 0.5. A third piece is ignored, as in "1.2.3",
    // and the sign survives a zero integer piece, as in "-0.5".
    const Case cases[] = {
        {"1.2345", 1.2345f},
        {"1,2345", 1.2345f},
        {"1234,23456", 1234.2346f},
        {"123456789.123456789", 123456792.0f},
        {"7", 7.0f},
        {"1.2.3", 1.2f},
        {"1.5 ", 1.5f},
        {"1.5\r", 1.5f},
        {"-1.5", -1.5f},
        {"-0.5", -0.5f},
        {" 42 ", 42.0f},
        {"+3.25", 3.25f},
        {".5", 5.0f},
        {"0.05", 0.05f},
        {"-2147483648", -2147483648.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Float::Parse(c.text), c.expected) << c.text;
    // EXPECT_FLOAT_EQ accepts 4 representable steps, and floats of this size lie 8 apart, so the
    // loop alone would let an error of 32 pass.
    EXPECT_EQ(Float::Parse("123456789.123456789"), 123456792.0f);
}

TEST(FloatParse, RejectsMalformedAndOutOfRange) {
    // A stray character is a format error even after more digits than the range holds, in either piece.
    for (const char* text : {"", ".", ",,", "abc", "1.x", "1a", "- 5", "1. ", "99999999999x", "21474836480 x",
                             "1.12345678901x", "x99999999999"})
        EXPECT_THROW(Float::Parse(text), Float::FormatError) << '"' << text << '"';
    // The integer piece has int32 limits: -2147483648 is accepted above, one lower is not. The
    // fraction is limited by its digits too: nine pass, but 0000000001 overflows although its
    // number is just 1.
    for (const char* text : {"1.0000000001", "2147483648", "-2147483649", "1.99999999999", "99999999999"})
        EXPECT_THROW(Float::Parse(text), Float::OverflowError) << text;
}

// A region that writes "," as its decimal mark must not change what is read.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 asks for groups of three digits, so under this locale a dot is a
    // thousands mark and "1.2345" is open to misreading.
    std::string do_grouping() const override { return "\3"; }
};

TEST(FloatParse, IgnoresProcessLocale) {
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* cLocale = nullptr;
    // The C library keeps its own locale, and the machine may have none of these installed. The
    // pointer then stays null and the C++ locale alone is exercised.
    for (const char* name : {"de_DE.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"})
        if ((cLocale = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
    // A stream takes the global locale when it is constructed, so this one has to be created after
    // the switch.
    std::ostringstream check;
    check << 1.5;
    EXPECT_EQ(check.str(), "1,5");  // the locale is really in force
    EXPECT_FLOAT_EQ(Float::Parse("1.2345"), 1.2345f);
    EXPECT_FLOAT_EQ(Float::Parse("1,2345"), 1.2345f);
    EXPECT_FLOAT_EQ(Float::Parse("-0,5"), -0.5f);
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(saved);
}

}  // namespace
