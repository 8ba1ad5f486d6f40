#include "foundation/compress.h"

#include <gtest/gtest.h>
#include <liblzf/lzf.h>

#include <algorithm>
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

// A long stream summed up: its length and FNV-1a hash.
std::pair<std::size_t, std::uint64_t> Digest(const Bytes& b) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t x : b) h = (h ^ x) * 1099511628211ull;
    return {b.size(), h};
}

// Long inputs of every kind the compressor meets (literals only, short and long matches, matches
// at the window's edge, runs longer than one reference): the streams stored today must not change.
TEST(Compress, LongStreamsStayAsStored) {
    std::mt19937 rng(99);
    const Bytes random = Random(rng, 70000);
    const Bytes repetitive = Repetitive(rng, 100000);
    Bytes zeros(5000, 0);
    Bytes far = Random(rng, 8200);
    const Bytes head(far.begin(), far.begin() + 600), inside(far.end() - 8190, far.end() - 7000);
    far.insert(far.end(), head.begin(), head.end());      // its match lies just past the window
    far.insert(far.end(), inside.begin(), inside.end());  // and this one just inside
    Bytes mixed;
    for (int i = 0; i < 3000; ++i) {
        const Bytes piece = i % 3 == 0 ? Random(rng, 1 + rng() % 40) : Repetitive(rng, 1 + rng() % 300);
        mixed.insert(mixed.end(), piece.begin(), piece.end());
    }
    const struct {
        const Bytes& input;
        std::pair<std::size_t, std::uint64_t> digest;
    } cases[] = {
        {random, {72182, 0x671818113068b665ull}}, {repetitive, {36985, 0x7e7926dda2cf57c7ull}},
        {zeros, {63, 0x4a42898a394f7c86ull}},     {far, {9707, 0x101663a7f4495094ull}},
        {mixed, {133550, 0xcc666fdbfab4e707ull}},
    };
    for (const auto& c : cases) {
        const Bytes stream = Util_Compress::Compress(c.input);
        const auto d = Digest(stream);
        EXPECT_EQ(d, c.digest) << c.input.size();
        EXPECT_EQ(Util_Compress::Decompress(stream), c.input);
    }
}

// Any room, from none to more than enough, and in particular every room at which the compressor leaves
// or never takes its unchecked loop: the whole stream, or nothing and no byte written past the room.
TEST(Compress, EveryRoomGivesTheWholeStreamOrNothing) {
    std::mt19937 rng(42);
    for (const Bytes& input : {Repetitive(rng, 3000), Random(rng, 700), Bytes(2000, 'z')}) {
        const Bytes stream = Util_Compress::Compress(input);
        for (std::size_t room = 0; room <= stream.size() + 40; ++room) {
            // Guard bytes past the room show a stray write in any build.
            Bytes out(room + 64, 0xA5);
            const std::uint32_t got =
                Util_Compress::Compress(input.data(), static_cast<std::uint32_t>(input.size()), out.data(),
                                        static_cast<std::uint32_t>(room));
            if (room < stream.size()) {
                EXPECT_EQ(got, 0u) << room;
            }
            if (room >= stream.size() + 2) {
                EXPECT_EQ(got, stream.size()) << room;
            }
            if (got != 0) {
                EXPECT_EQ(got, stream.size()) << room;
                EXPECT_TRUE(std::equal(stream.begin(), stream.end(), out.begin())) << room;
            }
            EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(room), out.end(),
                                    [](std::uint8_t b) { return b == 0xA5; }))
                << room;
        }
    }
}

// Every length of one input with long runs among words and literals, so that matches of every length
// end at every distance from the input's end: the streams stored today must not change.
TEST(Compress, StreamsStayAsStoredAtEveryLength) {
    std::mt19937 rng(77);
    Bytes input = Repetitive(rng, 200);
    input.insert(input.end(), 300, 'q');
    const Bytes more = Repetitive(rng, 200);
    input.insert(input.end(), more.begin(), more.end());
    std::uint64_t h = 1469598103934665603ull;
    std::size_t total = 0;
    for (std::size_t n = 2; n <= input.size(); ++n) {
        const Bytes prefix(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(n));
        const Bytes stream = Util_Compress::Compress(prefix);
        ASSERT_EQ(Util_Compress::Decompress(stream), prefix) << n;
        for (std::uint8_t x : stream) h = (h ^ x) * 1099511628211ull;
        total += stream.size();
    }
    EXPECT_EQ(total, 72333u);
    EXPECT_EQ(h, 0x106daf99243ee843ull);
}

}  // namespace
