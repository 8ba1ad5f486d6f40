// Bounded random-input run over PNG headers, under the sanitizers: whatever size, depth or kind a
// header claims, a picture is refused or decoded to exactly the size it claims, never past the side limit.
// KOTRIL_FUZZ_ITERATIONS raises the count for a longer run by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/formats/png.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

int Iterations(int fallback) {
    const char* env = std::getenv("KOTRIL_FUZZ_ITERATIONS");
    return env ? std::max(1, std::atoi(env)) : fallback;
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void PutBe(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data, bool goodCrc) {
    PutBe(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe(out, Crc(out.data() + from, out.size() - from) ^ (goodCrc ? 0u : 1u));
}

// The pixel data of a small real picture, to follow whatever header is made up.
Bytes SmallPictureData() {
    PngImage img{5, 4, Bytes(80, 0x3c)};
    const Bytes png = Png::Encode(img);
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        const std::uint32_t len = (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                                  (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            return Bytes(png.begin() + static_cast<long>(at + 8),
                         png.begin() + static_cast<long>(at + 8 + len));
        at += 12 + len;
    }
    return {};
}

std::uint32_t Side(std::mt19937& rng) {
    static constexpr std::array<std::uint32_t, 12> kEdges = {
        0, 1, 2, 5, 2047, 2048, 2049, 8192, 65535, 0x7fffffffu, 0x80000000u, 0xffffffffu};
    switch (rng() % 4) {
        case 0:
            return kEdges[rng() % kEdges.size()];
        case 1:
            return rng();
        default:
            return 1 + rng() % 64;  // small sides reach the pixel decoding
    }
}

TEST(Fuzz, PictureHeadersAreRefusedOrDecodedWithinTheLimit) {
    std::mt19937 rng(26);
    const Bytes pixels = SmallPictureData();
    ASSERT_FALSE(pixels.empty());
    static constexpr std::array<std::uint8_t, 5> kColourTypes = {0, 2, 3, 4, 6};
    const int n = Iterations(1500);
    int decoded = 0;
    for (int it = 0; it < n; ++it) {
        const std::uint32_t width = Side(rng), height = Side(rng);
        Bytes header;
        PutBe(header, width);
        PutBe(header, height);
        header.push_back(static_cast<std::uint8_t>(rng() % 3 ? 8 : 1u << (rng() % 5)));  // bit depth
        header.push_back(rng() % 4 ? kColourTypes[rng() % kColourTypes.size()]
                                   : static_cast<std::uint8_t>(rng()));
        header.push_back(rng() % 8 ? 0 : static_cast<std::uint8_t>(rng()));  // compression
        header.push_back(rng() % 8 ? 0 : static_cast<std::uint8_t>(rng()));  // filter
        header.push_back(static_cast<std::uint8_t>(rng() % 2));              // interlace
        if (rng() % 8 == 0) header.resize(rng() % header.size());            // a cut header chunk

        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        PutChunk(png, "IHDR", header, rng() % 8 != 0);
        if ((header.size() > 9 && header[9] == 3) || rng() % 4 == 0)
            PutChunk(png, "PLTE", Bytes(3 * 16, 0x80), true);
        PutChunk(png, "IDAT", pixels, true);
        PutChunk(png, "IEND", {}, true);
        if (rng() % 6 == 0) png.resize(8 + rng() % (png.size() - 8));

        std::string error;
        const std::optional<PngImage> img = Png::Decode(png, &error);
        const std::optional<Png::Size> size = Png::HeaderSize(png);
        if (!img) {
            ASSERT_FALSE(error.empty()) << "iteration " << it;
            continue;
        }
        ++decoded;
        ASSERT_TRUE(size) << "iteration " << it;
        ASSERT_LE(img->width, Png::kMaxSide) << "iteration " << it;
        ASSERT_LE(img->height, Png::kMaxSide) << "iteration " << it;
        ASSERT_EQ(static_cast<std::uint32_t>(img->width), size->width) << "iteration " << it;
        ASSERT_EQ(static_cast<std::uint32_t>(img->height), size->height) << "iteration " << it;
        ASSERT_EQ(img->rgba.size(), static_cast<std::size_t>(img->width) * img->height * 4)
            << "iteration " << it;
    }
    // Some made-up headers fit the pixel data that follows, so the loop reaches the pixel decoding too.
    EXPECT_GT(decoded, 0);
}

}  // namespace
