/*
 * Checks Util_Base64 in both directions on known pairs and makes sure that malformed text decodes
 * to an empty optional.
 */
#include "foundation/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    // The explicit length 3 keeps the final zero byte, which a string built from the bare literal
    // would lose.
    const struct {
        std::string bytes, text;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Util_Base64::Encode(bytes), c.text);
        EXPECT_EQ(Util_Base64::Decode(c.text), bytes) << c.text;
    }
}

TEST(Base64, RejectsWhatIsNotBase64) {
    for (const char* text : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm=v", "Zm9v\n", "=Zg="})
        EXPECT_FALSE(Util_Base64::Decode(text).has_value()) << text;
}

}  // namespace
