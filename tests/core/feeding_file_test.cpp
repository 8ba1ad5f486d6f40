/*
 * Checks that feeding lists come back unchanged from an encode and decode, and that byte strings
 * of the wrong length or with an impossible count are refused with an error text.
 */
#include "core/feeding_file.h"

#include <gtest/gtest.h>

TEST(FeedingFile, RoundTripKeepsOrderAndSeconds) {
    KOTRIL_FeedingLists lists{{{7, 3.5f}, {2, 9.25f}}, {{7, 0.125f}}};
    const auto bytes = KOTRIL_FeedingFile::Encode(lists);
    // Each list takes a 4-byte count plus 8 bytes per entry, 32 bytes here.
    EXPECT_EQ(bytes.size(), 4u + 16u + 4u + 8u);
    std::string error;
    const auto back = KOTRIL_FeedingFile::Decode(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->bread, lists.bread);
    EXPECT_EQ(back->water, lists.water);
}

TEST(FeedingFile, DamagedBytesAreRefused) {
    const auto good = KOTRIL_FeedingFile::Encode({{{1, 2.0f}}, {{3, 4.0f}}});
    auto cut = good;
    cut.resize(good.size() - 3);
    auto extra = good;
    extra.push_back(0);
    // As little-endian counts these begin with 2147483647 and -1.
    std::vector<std::uint8_t> huge = {0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0};
    std::vector<std::uint8_t> negative = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0};
    for (const auto& bytes : {cut, extra, huge, negative, std::vector<std::uint8_t>{1, 0}}) {
        std::string error;
        EXPECT_FALSE(KOTRIL_FeedingFile::Decode(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}
