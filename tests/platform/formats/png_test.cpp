/*
 * Checks Png::Encode, Png::Decode and the file pair WriteFile and ReadFile against pictures made
 * in memory by one pattern function. Round trips must give back the same pixels. Damaged, cut or
 * oversized input must come back as an empty result with an error text, and the damage is made by
 * editing encoded bytes at offsets that follow from the PNG chunk layout.
 */
#include "platform/formats/png.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "support/temp_dir.h"

namespace {

// Gives each channel its own formula, so swapped channels, rows or columns change the bytes. The
// casts wrap on wide or tall pictures: x = 16 gives 272, stored as 16.
PngImage Gradient(int w, int h) {
    PngImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 17);
            p[1] = static_cast<std::uint8_t>(y * 29);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    }
    return img;
}

// Offset of the first byte of the named chunk's data.
std::size_t ChunkData(const std::vector<std::uint8_t>& png, const char* type) {
    // Chunks start after the 8-byte signature. Each is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte checksum, so the next one begins 12 + len further on.
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        std::uint32_t len = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at + 8;
        at += 12 + len;
    }
    // Zero can stand for "not found" because the earliest possible data offset is 16.
    return 0;
}

TEST(Png, EncodeThenDecodeKeepsEveryPixel) {
    // Unequal odd sides make an exchange of width and height visible.
    PngImage img = Gradient(13, 7);
    std::string error;
    std::vector<std::uint8_t> bytes = Png::Encode(img, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    std::optional<PngImage> back = Png::Decode(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 13);
    EXPECT_EQ(back->height, 7);
    EXPECT_EQ(back->rgba, img.rgba);
}

TEST(Png, DamagedPicturesAreErrors) {
    std::vector<std::uint8_t> good = Png::Encode(Gradient(16, 16));
    ASSERT_FALSE(good.empty());
    std::size_t idat = ChunkData(good, "IDAT");
    ASSERT_NE(idat, 0u);

    std::vector<std::uint8_t> badCrc = good;
    badCrc[idat] ^= 0x5a;  // data changed, checksum left as it was
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // 20 bytes hold the signature (8), the header chunk's length and type (8) and the width (4);
    // the height and everything after it are gone.
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 20);
    std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};

    for (const auto& [name, bytes] : {std::pair{"bad checksum", badCrc}, std::pair{"truncated", truncated},
                                      std::pair{"header only", headerOnly}, std::pair{"not png", notPng},
                                      std::pair{"empty", std::vector<std::uint8_t>{}}}) {
        // Declared inside the loop, so a message left by one case cannot satisfy the check of the
        // next.
        std::string error;
        EXPECT_FALSE(Png::Decode(bytes, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(Png, RandomDamageNeverCrashes) {
    std::vector<std::uint8_t> good = Png::Encode(Gradient(24, 24));
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    int decoded = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        // The mask lies between 1 and 255, never 0, so each flip changes the byte it hits.
        for (int i = 0; i < flips; ++i)
            bytes[rng() % bytes.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        // About a third of the rounds also lose their tail. The new size is below the old one and
        // may be 0.
        if (rng() % 3 == 0) bytes.resize(rng() % bytes.size());
        std::string error;
        std::optional<PngImage> img = Png::Decode(bytes, &error);
        if (img) {
            ++decoded;
            // Damage may go unnoticed, but a picture that is returned must still have a buffer
            // matching its sides.
            EXPECT_EQ(img->rgba.size(), static_cast<std::size_t>(img->width) * img->height * 4);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // At least one round has to be refused, or the damage is not reaching the decoder's checks.
    EXPECT_LT(decoded, 300);
}

// A header is trusted for nothing: a side past the limit is refused before any pixel memory is taken.
TEST(Png, PicturesPastTheSideLimitAreRefusedFromTheHeader) {
    // The fault once found: a 65 KB picture whose header said 8192 x 8192.
    std::vector<std::uint8_t> claimed = Png::Encode(Gradient(1, 1));
    ASSERT_FALSE(claimed.empty());
    // The width is at byte 16 and the height at byte 20, after signature, chunk length and type.
    // The bytes 00 00 20 00 read big-endian as 8192. The header checksum is not recomputed, yet
    // the error expected below is the one about range, so the sides must be judged before a
    // checksum mismatch is reported.
    for (std::size_t at : {16u, 20u}) {
        claimed[at] = 0x00;
        claimed[at + 1] = 0x00;
        claimed[at + 2] = 0x20;
        claimed[at + 3] = 0x00;
    }
    claimed.resize(65 * 1024, 0);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"largest side", Png::Encode(Gradient(Png::kMaxSide, 1)), true},
        {"too wide", Png::Encode(Gradient(Png::kMaxSide + 1, 1)), false},
        {"too tall", Png::Encode(Gradient(1, Png::kMaxSide + 1)), false},
        {"header claims 8192 a side", claimed, false},
    };
    for (const auto& c : cases) {
        // Encode has to accept the oversized pictures too; otherwise the refusal would not be
        // Decode's.
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        std::string error;
        const auto image = Png::Decode(c.bytes, &error);
        EXPECT_EQ(image.has_value(), c.decodes) << c.name << ": " << error;
        if (!c.decodes) {
            EXPECT_NE(error.find("out of range"), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(Png, InconsistentImageIsNotEncoded) {
    PngImage img = Gradient(4, 4);
    // 4 x 4 pixels need 64 bytes; 63 remain, so sides and buffer disagree.
    img.rgba.pop_back();
    std::string error;
    EXPECT_TRUE(Png::Encode(img, &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Png::Encode(PngImage{}).empty());
}

TEST(Png, FileRoundTrip) {
    ScopedTempDir dir("png");
    auto path = dir / "round_trip.png";
    PngImage img = Gradient(5, 3);
    ASSERT_TRUE(Png::WriteFile(path, img));
    auto back = Png::ReadFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, img.rgba);
    // With the file gone, the same read must give an empty result.
    std::filesystem::remove(path);
    EXPECT_FALSE(Png::ReadFile(path));
}

}  // namespace
