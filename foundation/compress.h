#pragma once
// LZF compression (literal runs and back references within an 8 KiB window, no header). The
// compressor's choices are fixed: the stored record texts depend on them byte for byte.
#include <cstdint>
#include <stdexcept>
#include <vector>

class Util_Compress {
public:
    using Bytes = std::vector<std::uint8_t>;

    // A back reference that points before the start of the output.
    class MalformedError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr std::uint32_t HLOG = 14;
    static constexpr std::uint32_t HSIZE = 1u << HLOG;
    static constexpr std::uint32_t MAX_LIT = 1u << 5;
    static constexpr std::uint32_t MAX_OFF = 1u << 13;
    static constexpr std::uint32_t MAX_REF = (1u << 8) + (1u << 3);

    // Fewer than two input bytes is a range error (std::out_of_range).
    static Bytes Compress(const Bytes& inputBytes);
    // An empty or cut stream is a range error (std::out_of_range); a reference before the start of
    // the output raises MalformedError.
    static Bytes Decompress(const Bytes& inputBytes);

    // Workers: fill `output` from its start (its size is the room) and return the bytes produced,
    // or 0 when the room is too small. Decompressing may write over the room past the bytes produced.
    static std::uint32_t lzf_compress(const Bytes& input, Bytes& output);
    static std::uint32_t lzf_decompress(const Bytes& input, Bytes& output);

    // Same workers over raw memory, for callers that hold their own buffers.
    static std::uint32_t Compress(const std::uint8_t* in, std::uint32_t n, std::uint8_t* out,
                                  std::uint32_t maxLength);
    static std::uint32_t Decompress(const std::uint8_t* in, std::uint32_t n, std::uint8_t* out,
                                    std::uint32_t maxLength);
    // The exact decompressed size of a stream; checks that it is complete and well formed.
    static std::uint32_t DecompressedSize(const std::uint8_t* in, std::uint32_t n);

private:
    // Decompresses the items from input position `at` on, `produced` bytes already written: true at the
    // stream's end; false when an item finds no room, with `at` and `produced` where that item starts.
    static bool Resume(const std::uint8_t* in, std::uint32_t n, std::uint32_t& at, std::uint8_t* out,
                       std::uint32_t maxLength, std::uint32_t& produced);
};
