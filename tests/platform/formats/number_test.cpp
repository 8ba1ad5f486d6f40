/*
 * Checks reading numbers from text, converting doubles to int and writing numbers as text. Results
 * carry a status beside the value, so absent, badly formed and too large input stay distinct. In
 * the failed text cases the value is 0, while ToInt gives the nearest int limit when the number is
 * beyond the range. The last test switches the process to a decimal comma and back, to show that
 * the text form does not depend on the locale.
 */
#include "platform/formats/number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>

namespace {

TEST(Number, ParseIntTellsMissingMalformedAndOutOfRangeApart) {
    // The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    struct Case {
        const char* text;
        ParseStatus status;
        int value;
    } cases[] = {
        {"42", ParseStatus::kOk, 42},
        {"-7", ParseStatus::kOk, -7},
        {"+7", ParseStatus::kOk, 7},
        {" 12\t", ParseStatus::kOk, 12},
        {"2147483647", ParseStatus::kOk, 2147483647},
        {"-2147483648", ParseStatus::kOk, -2147483647 - 1},
        {"", ParseStatus::kMissing, 0},
        {"   ", ParseStatus::kMissing, 0},
        {"2147483648", ParseStatus::kOutOfRange, 0},
        {"-99999999999", ParseStatus::kOutOfRange, 0},
        {"12a", ParseStatus::kMalformed, 0},
        {"1.5", ParseStatus::kMalformed, 0},
        {"0x10", ParseStatus::kMalformed, 0},
        {"+-1", ParseStatus::kMalformed, 0},
        {"+", ParseStatus::kMalformed, 0},
        {"1 2", ParseStatus::kMalformed, 0},
    };
    // Blanks around a number are ignored but not inside it: " 12\t" gives 12 while "1 2" is
    // malformed. A single leading sign is accepted, a second one is not.
    for (const Case& c : cases) {
        Parsed<int> p = Number::ParseInt(c.text);
        EXPECT_EQ(p.status, c.status) << '"' << c.text << '"';
        EXPECT_EQ(p.value, c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(Number::ParseOptionalInt(std::nullopt).status, ParseStatus::kMissing);
    // Or supplies the fallback when the status is not ok.
    EXPECT_EQ(Number::ParseInt("x").Or(-1), -1);
    EXPECT_EQ(Number::ParseInt64("9000000000").value, 9000000000LL);
}

TEST(Number, ParseFloatAcceptsOnlyFiniteDotDecimals) {
    struct Case {
        const char* text;
        ParseStatus status;
        float value;
    } cases[] = {
        {"1.5", ParseStatus::kOk, 1.5f},     {"-0.25", ParseStatus::kOk, -0.25f},
        {".5", ParseStatus::kOk, 0.5f},      {"3", ParseStatus::kOk, 3.0f},
        {"1e3", ParseStatus::kOk, 1000.0f},  {"", ParseStatus::kMissing, 0},
        {"1,5", ParseStatus::kMalformed, 0}, {"nan", ParseStatus::kMalformed, 0},
        {"inf", ParseStatus::kMalformed, 0}, {"1.5.2", ParseStatus::kMalformed, 0},
        {"abc", ParseStatus::kMalformed, 0}, {"1e60", ParseStatus::kOutOfRange, 0},
    };
    // The accepted values are exact in binary, so they can be compared without a tolerance.
    for (const Case& c : cases) {
        Parsed<float> p = Number::ParseFloat(c.text);
        EXPECT_EQ(p.status, c.status) << '"' << c.text << '"';
        EXPECT_EQ(p.value, c.value) << '"' << c.text << '"';
    }
    // 1e60 is above the largest float, about 3.4e38, but well within a double, which ends near
    // 1.8e308.
    EXPECT_EQ(Number::ParseDouble("1e60").status, ParseStatus::kOk);
    EXPECT_EQ(Number::ParseDouble("1e400").status, ParseStatus::kOutOfRange);
}

// The fraction is cut toward zero before the range counts, so 2147483647.9 still fits. Just below
// 2147483648 floats lie 128 apart: 2147483584 is halfway and rounds up to 2147483648, out of
// range, while 2147483583 rounds down to 2147483520. Not-a-number has no nearest limit, so it is
// malformed and gives 0.
TEST(Number, ToIntChecksTheRangeAndSaysWhatIsBeyond) {
    const struct {
        double value;
        ParseStatus status;
        int result;
    } cases[] = {
        {0.0, ParseStatus::kOk, 0},
        {-7.9, ParseStatus::kOk, -7},
        {2147483647.9, ParseStatus::kOk, 2147483647},
        {2147483648.0, ParseStatus::kOutOfRange, 2147483647},
        // the float a reply's "2147483584" reads as
        {static_cast<double>(2147483584.0f), ParseStatus::kOutOfRange, 2147483647},
        {static_cast<double>(2147483583.0f), ParseStatus::kOk, 2147483520},
        {-2147483648.9, ParseStatus::kOk, -2147483647 - 1},
        {-2147483649.0, ParseStatus::kOutOfRange, -2147483647 - 1},
        {1e300, ParseStatus::kOutOfRange, 2147483647},
        {-std::numeric_limits<double>::infinity(), ParseStatus::kOutOfRange, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), ParseStatus::kMalformed, 0},
    };
    for (const auto& c : cases) {
        const Parsed<int> n = Number::ToInt(c.value);
        EXPECT_EQ(n.status, c.status) << c.value;
        EXPECT_EQ(n.value, c.result) << c.value;
    }
}

TEST(Number, ParseBool) {
    // A capital first letter is accepted, as are digits; other words such as "yes" are malformed,
    // not false.
    EXPECT_TRUE(Number::ParseBool("True").value);
    EXPECT_TRUE(Number::ParseBool("1").value);
    EXPECT_FALSE(Number::ParseBool("false").value);
    EXPECT_EQ(Number::ParseBool("yes").status, ParseStatus::kMalformed);
    EXPECT_EQ(Number::ParseBool("").status, ParseStatus::kMissing);
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Number, WritingIgnoresTheProcessLocale) {
    // The locale counts references to the facet and frees it, so there is no matching delete. This
    // changes the C++ streams' locale; the C library's is set separately below.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A null name only asks for the current setting. It is copied because later setlocale calls
    // may overwrite the returned text.
    std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    // A locale that is not installed makes setlocale return null and change nothing, so the next
    // name is tried. If none exists, the C++ locale still has the comma.
    for (const char* name : {"de_DE.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) break;
    }
    EXPECT_EQ(Number::Write(1.0), "1");
    EXPECT_EQ(Number::Write(1.2), "1.2");
    EXPECT_EQ(Number::Write(0.1f), "0.1");
    // At most six decimals are written, rounded, and trailing zeros go, which is also why 1.0
    // becomes "1" and 0.1f does not show its float error.
    EXPECT_EQ(Number::Write(1.23456789), "1.234568");
    // The sign of negative zero is dropped.
    EXPECT_EQ(Number::Write(-0.0), "0");
    EXPECT_EQ(Number::Write(12345), "12345");
    EXPECT_EQ(Number::ParseFloat("2.5").value, 2.5f);
    // Both settings belong to the whole process, so they are put back for the tests that follow.
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);
}

}  // namespace
