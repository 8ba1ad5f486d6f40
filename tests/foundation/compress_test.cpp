#include "foundation/compress.h"

#include <gtest/gtest.h>
#include <liblzf/lzf.h>

#include <random>
#include <string>

namespace {

using Bytes = Util_Compress::Bytes;

Bytes B(std::initializer_list<int> v) {
    Bytes out;
    for (int x : v) out.push_back(static_cast<std::uint8_t>(x));
    return out;
}
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(Compress, GoldenStreams) {
    struct Case {
        Bytes input;
        Bytes stream;
    } cases[] = {
        {Text("ab"), B({0x01, 0x61, 0x62})},
        {Text("abc"), B({0x02, 0x61, 0x62, 0x63})},
        {Text(std::string(20, 'a')), B({0x01, 0x61, 0x61, 0xE0, 0x07, 0x00, 0x01, 0x61, 0x61})},
        {B({5, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0}),
         B({0x06, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x20, 0x03, 0x01, 0x00, 0x00})},
        // The 23-byte record of the record-file format.
        {B({1, 0, 0, 0, 0x70, 0x6F, 0x98, 0, 4, 0, 0, 0, 't', 'e', 's', 't', 2, 0, 0, 0, 0, 1, 0}),
         B({0x10, 1, 0, 0, 0, 0x70, 0x6F, 0x98, 0, 4, 0, 0, 0, 't', 'e', 's', 't', 2, 0x20, 7, 2, 0, 1, 0})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util_Compress::Compress(c.input), c.stream);
        EXPECT_EQ(Util_Compress::Decompress(c.stream), c.input);
    }
}

TEST(Compress, RejectsTooShortInputAndBadStreams) {
    EXPECT_THROW(Util_Compress::Compress(Bytes{}), std::out_of_range);
    EXPECT_THROW(Util_Compress::Compress(B({7})), std::out_of_range);
    EXPECT_THROW(Util_Compress::Decompress(Bytes{}), std::out_of_range);
    // Cut inside a literal run, before a length byte, before an offset byte.
    for (const Bytes& cut : {B({0x03, 1, 2}), B({0x01, 0x61, 0x61, 0xE0}), B({0x01, 0x61, 0x61, 0x20})})
        EXPECT_THROW(Util_Compress::Decompress(cut), std::out_of_range);
    // A reference first, or one reaching before the start of the output.
    for (const Bytes& bad : {B({0x20, 0x00}), B({0xFF, 0xFF, 0xFF}), B({0x00, 0x61, 0x20, 0x01})})
        EXPECT_THROW(Util_Compress::Decompress(bad), Util_Compress::MalformedError);
}

TEST(Compress, WorkerReportsTooSmallOutput) {
    const Bytes input = Text(std::string(100, 'x'));
    Bytes small(4);
    EXPECT_EQ(Util_Compress::lzf_compress(input, small), 0u);
    const Bytes stream = Util_Compress::Compress(input);
    Bytes room(50);
    EXPECT_EQ(Util_Compress::lzf_decompress(stream, room), 0u);
    room.resize(100);
    EXPECT_EQ(Util_Compress::lzf_decompress(stream, room), 100u);
    EXPECT_EQ(room, input);
}

Bytes Random(std::mt19937& rng, std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}
Bytes Repetitive(std::mt19937& rng, std::size_t n) {
    Bytes b;
    const std::string words[] = {"<card id=\"", "\" level=\"", "attack", "\0\0\0\1", "aaaaaaaa"};
    while (b.size() < n) {
        const std::string& w = words[rng() % 5];
        b.insert(b.end(), w.begin(), w.end());
        if (rng() % 3 == 0) b.push_back(static_cast<std::uint8_t>(rng()));
    }
    b.resize(n);
    return b;
}

TEST(Compress, RoundTripsAndInteroperatesWithLiblzf) {
    std::mt19937 rng(1234);
    for (std::size_t n : {2u, 3u, 4u, 5u, 33u, 100u, 4096u, 8193u, 20000u, 65536u}) {
        for (int kind = 0; kind < 2; ++kind) {
            const Bytes input = kind == 0 ? Random(rng, n) : Repetitive(rng, n);
            const Bytes ours = Util_Compress::Compress(input);
            EXPECT_EQ(Util_Compress::Decompress(ours), input) << n;

            Bytes viaLib(n);
            ASSERT_EQ(::lzf_decompress(ours.data(), ours.size(), viaLib.data(), viaLib.size()), n) << n;
            EXPECT_EQ(viaLib, input);

            Bytes theirs(n * 2 + 16);
            const unsigned produced = ::lzf_compress(input.data(), n, theirs.data(), theirs.size());
            ASSERT_GT(produced, 0u);
            theirs.resize(produced);
            EXPECT_EQ(Util_Compress::Decompress(theirs), input) << n;
        }
    }
}

}  // namespace
