// Bounded random-input runs over LZF decompression and record reading, under the sanitizers.
// KOTRIL_FUZZ_ITERATIONS raises the count for a longer run by hand.
#include <gtest/gtest.h>
#include <liblzf/lzf.h>

#include <cstdlib>
#include <random>

#include "foundation/base64.h"
#include "foundation/compress.h"
#include "foundation/file.h"

namespace {

using Bytes = Util_Compress::Bytes;

// Text that is no number reads as 0 in atoi and, like a negative value, is raised to 1, so the
// loops run at least once.
int Iterations(int fallback) {
    const char* env = std::getenv("KOTRIL_FUZZ_ITERATIONS");
    return env ? std::max(1, std::atoi(env)) : fallback;
}

// Valid streams with a few bytes changed or cut off reach far deeper than plain noise.
Bytes Mutant(std::mt19937& rng) {
    // Between 2 and 301 bytes drawn from one to four values: so few values repeat a lot, which
    // gives the compressor back references to write. The source is not empty, and the modulo by
    // stream.size() below relies on the stream not being empty either.
    Bytes plain(2 + rng() % 300);
    const int alphabet = 1 + static_cast<int>(rng() % 4);
    for (auto& b : plain) b = static_cast<std::uint8_t>(rng() % alphabet);
    Bytes stream = Util_Compress::Compress(plain);
    switch (rng() % 4) {
        case 0:
            for (auto& b : stream) b = static_cast<std::uint8_t>(rng());
            break;
        case 1:
            stream[rng() % stream.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        case 2:
            // The new length runs from 0 to one less than the old, so at least one byte goes and
            // the stream may end up empty.
            stream.resize(rng() % stream.size());
            break;
        default:
            stream.insert(stream.begin() + static_cast<long>(rng() % stream.size()),
                          static_cast<std::uint8_t>(rng()));
    }
    return stream;
}

TEST(Fuzz, DecompressAgreesWithLiblzfOrFailsCleanly) {
    std::mt19937 rng(20261226);
    const int n = Iterations(3000);
    for (int it = 0; it < n; ++it) {
        const Bytes stream = Mutant(rng);
        Bytes ours;
        bool ok = true;
        // Only these two exception types count as a clean failure; anything else escapes and fails
        // the test.
        try {
            ours = Util_Compress::Decompress(stream);
        } catch (const std::out_of_range&) {
            ok = false;
        } catch (const Util_Compress::MalformedError&) {
            ok = false;
        }
        // After a success the buffer is just as large as our result, so liblzf returns 0 if it
        // would write more. After a failure there is ample room: a three-byte reference gives at
        // most 264 bytes, so 300 bytes of stream stay near 26,400, and a 0 then means a malformed
        // stream, not a full buffer.
        Bytes theirs(ok ? std::max<std::size_t>(ours.size(), 1) : 1 << 16);
        // An empty stream is not handed to liblzf; its 0 agrees with an empty result as well as
        // with a failure.
        const unsigned produced =
            stream.empty() ? 0 : lzf_decompress(stream.data(), stream.size(), theirs.data(), theirs.size());
        if (ok) {
            ASSERT_EQ(produced, ours.size()) << "iteration " << it;
            theirs.resize(produced);
            ASSERT_EQ(theirs, ours) << "iteration " << it;
        } else {
            ASSERT_EQ(produced, 0u) << "iteration " << it;
        }
    }
}

TEST(Fuzz, ReadingAStoredTextOnlyRaisesReadOverBuffer) {
    std::mt19937 rng(7);
    const int n = Iterations(2000);
    for (int it = 0; it < n; ++it) {
        std::string text = Util_Base64::Encode(Mutant(rng));
        // About one text in eight gets a random character, which may lie outside the base64
        // alphabet, so the decoding step is tried with bad input too.
        if (rng() % 8 == 0 && !text.empty()) text[rng() % text.size()] = static_cast<char>(rng());
        try {
            Util_File file(text, Util_File::Type::kRead, 0, false, true);
            // The kinds of field are drawn without regard to what the bytes hold, so string
            // lengths are often nonsense. Close is reached only when all 64 reads fit; otherwise
            // the over-buffer exception ends the round.
            for (int field = 0; field < 64; ++field) {
                switch (rng() % 5) {
                    case 0:
                        file.ReadInt32();
                        break;
                    case 1:
                        file.ReadUInt32();
                        break;
                    case 2:
                        file.ReadBoolean();
                        break;
                    case 3:
                        file.ReadSingle();
                        break;
                    default:
                        file.ReadString();
                        break;
                }
            }
            file.Close(false, false);
        } catch (const Util_FileExceptionReadOverBuffer&) {
        }
    }
}

}  // namespace
