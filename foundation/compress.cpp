#include "foundation/compress.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Last input position seen for each hash slot; one table for every call (main thread only).
std::array<std::int32_t, Util_Compress::HSIZE> HashTable;

inline std::uint32_t Slot(std::uint32_t h) {
    return ((h ^ (h << 5)) >> ((10u - 5u * h) & 31u)) & (Util_Compress::HSIZE - 1);
}

inline std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

static_assert(std::endian::native == std::endian::little);

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;  // little-endian: the lowest set bit is the first differing byte
}

[[noreturn]] void Cut() {
    throw std::out_of_range("LZF stream ends inside an item");
}

}  // namespace

std::uint32_t Util_Compress::Compress(const std::uint8_t* in, std::uint32_t n, std::uint8_t* out,
                                      std::uint32_t maxLength) {
    if (n < 2) throw std::out_of_range("LZF input needs at least two bytes");
    HashTable.fill(0);
    std::uint32_t h = (std::uint32_t{in[0]} << 8) | in[1];
    std::uint32_t o = 0;
    std::uint32_t lit = 0;
    std::uint32_t i = 0;
    for (;;) {
        if (i < n - 2) {
            h = (h << 8) | in[i + 2];
            const std::uint32_t slot = Slot(h);
            // Positions stored are always before i, so every load below stays inside the input.
            const std::uint32_t ref = static_cast<std::uint32_t>(HashTable[slot]);
            HashTable[slot] = static_cast<std::int32_t>(i);
            const std::uint32_t off = i - ref - 1;
            // One branch for the whole test: with this hash the window test alone is unpredictable.
            const unsigned candidate = unsigned{off < MAX_OFF} & unsigned{i + 4 < n} & unsigned{ref > 0} &
                                       unsigned{Load16(in + ref) == Load16(in + i)} &
                                       unsigned{in[ref + 2] == in[i + 2]};
            if (candidate) {
                std::uint32_t maxlen = n - i - 2;
                if (maxlen > MAX_REF) maxlen = MAX_REF;
                if (o + lit + 4 >= maxLength) return 0;
                std::uint32_t len = 3;
                const std::uint8_t* r = in + ref;
                const std::uint8_t* p = in + i;
                // Eight bytes at a time; the length found is the same as one byte at a time.
                while (len + 8 <= maxlen) {
                    const std::uint64_t diff = Load64(r + len) ^ Load64(p + len);
                    if (diff != 0) {
                        len += static_cast<std::uint32_t>(__builtin_ctzll(diff) >> 3);
                        goto found;
                    }
                    len += 8;
                }
                while (len < maxlen && r[len] == p[len]) ++len;
            found:
                if (lit > 0) {
                    out[o++] = static_cast<std::uint8_t>(lit - 1);
                    std::memcpy(out + o, in + i - lit, lit);
                    o += lit;
                    lit = 0;
                }
                const std::uint32_t k = len - 2;
                const std::uint32_t uoff = static_cast<std::uint32_t>(off);
                if (k < 7) {
                    out[o++] = static_cast<std::uint8_t>((uoff >> 8) + (k << 5));
                } else {
                    out[o++] = static_cast<std::uint8_t>((uoff >> 8) + (7u << 5));
                    out[o++] = static_cast<std::uint8_t>(k - 7);
                }
                out[o++] = static_cast<std::uint8_t>(uoff);
                i += k;
                h = (std::uint32_t{in[i]} << 8) | in[i + 1];
                h = (h << 8) | in[i + 2];
                HashTable[Slot(h)] = static_cast<std::int32_t>(i);
                ++i;
                h = (h << 8) | in[i + 2];
                HashTable[Slot(h)] = static_cast<std::int32_t>(i);
                ++i;
                continue;
            }
        } else if (i == n) {
            break;
        }
        ++lit;
        ++i;
        if (lit == MAX_LIT) {
            if (o + MAX_LIT + 1 >= maxLength) return 0;
            out[o++] = static_cast<std::uint8_t>(MAX_LIT - 1);
            std::memcpy(out + o, in + i - lit, lit);
            o += lit;
            lit = 0;
        }
    }
    if (lit > 0) {
        if (o + lit + 1 >= maxLength) return 0;
        out[o++] = static_cast<std::uint8_t>(lit - 1);
        std::memcpy(out + o, in + i - lit, lit);
        o += lit;
    }
    return o;
}

std::uint32_t Util_Compress::DecompressedSize(const std::uint8_t* in, std::uint32_t n) {
    if (n == 0) throw std::out_of_range("LZF stream is empty");
    std::uint64_t o = 0;
    std::uint32_t i = 0;
    while (i < n) {
        const std::uint32_t c = in[i++];
        if (c < 32) {
            if (n - i < c + 1) Cut();
            i += c + 1;
            o += c + 1;
        } else {
            std::uint32_t len = c >> 5;
            if (len == 7) {
                if (i >= n) Cut();
                len += in[i++];
            }
            if (i >= n) Cut();
            const std::uint64_t back = (std::uint64_t{c & 31} << 8) + in[i++] + 1;
            if (back > o) throw MalformedError("LZF back reference before the start of the output");
            o += len + 2;
        }
        if (o > 0xFFFFFFFFull) throw std::out_of_range("LZF stream too large");
    }
    return static_cast<std::uint32_t>(o);
}

std::uint32_t Util_Compress::Decompress(const std::uint8_t* in, std::uint32_t n, std::uint8_t* out,
                                        std::uint32_t maxLength) {
    if (n == 0) throw std::out_of_range("LZF stream is empty");
    std::uint32_t i = 0;
    std::uint32_t o = 0;
    while (i < n) {
        const std::uint32_t c = in[i++];
        if (c < 32) {
            const std::uint32_t run = c + 1;
            if (n - i < run) Cut();
            if (std::uint64_t{o} + run > maxLength) return 0;
            std::memcpy(out + o, in + i, run);
            i += run;
            o += run;
        } else {
            std::uint32_t len = c >> 5;
            if (len == 7) {
                if (i >= n) Cut();
                len += in[i++];
            }
            if (i >= n) Cut();
            const std::int64_t ref = std::int64_t{o} - (std::int64_t{c & 31} << 8) - 1 - in[i++];
            len += 2;
            if (std::uint64_t{o} + len > maxLength) return 0;
            if (ref < 0) throw MalformedError("LZF back reference before the start of the output");
            std::uint8_t* dst = out + o;
            const std::uint8_t* src = out + ref;
            if (static_cast<std::int64_t>(o) - ref >= static_cast<std::int64_t>(len)) {
                std::memcpy(dst, src, len);
            } else {
                // Overlapping: byte by byte so that the pattern repeats.
                for (std::uint32_t k = 0; k < len; ++k) dst[k] = src[k];
            }
            o += len;
        }
    }
    return o;
}

std::uint32_t Util_Compress::lzf_compress(const Bytes& input, Bytes& output) {
    return Compress(input.data(), static_cast<std::uint32_t>(input.size()), output.data(),
                    static_cast<std::uint32_t>(output.size()));
}

std::uint32_t Util_Compress::lzf_decompress(const Bytes& input, Bytes& output) {
    return Decompress(input.data(), static_cast<std::uint32_t>(input.size()), output.data(),
                      static_cast<std::uint32_t>(output.size()));
}

Util_Compress::Bytes Util_Compress::Compress(const Bytes& inputBytes) {
    if (inputBytes.size() < 2) throw std::out_of_range("LZF input needs at least two bytes");
    std::size_t guess = inputBytes.size() * 2;
    Bytes out(guess);
    std::uint32_t produced;
    while ((produced = lzf_compress(inputBytes, out)) == 0) {
        guess *= 2;
        out.assign(guess, 0);
    }
    out.resize(produced);
    return out;
}

Util_Compress::Bytes Util_Compress::Decompress(const Bytes& inputBytes) {
    // Sizing the output from the stream first checks it whole and needs no retries.
    const std::uint32_t size =
        DecompressedSize(inputBytes.data(), static_cast<std::uint32_t>(inputBytes.size()));
    Bytes out(size);
    const std::uint32_t produced = size == 0 ? 0 : lzf_decompress(inputBytes, out);
    out.resize(produced);
    return out;
}
