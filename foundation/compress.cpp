#include "foundation/compress.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Last input position seen for each hash slot, as `base + position` in the low half (a value below this
// call's base is an empty slot, so the table needs no clearing between calls) and the three bytes there
// in the high half, so that telling a match needs no second load. One table for every call (main thread
// only).
std::array<std::uint64_t, Util_Compress::HSIZE> HashTable;

inline std::uint64_t Entry(std::uint32_t position, std::uint32_t h) {
    return std::uint64_t{h & 0xFFFFFFu} << 32 | position;
}
std::uint32_t Base = Util_Compress::MAX_OFF + 2;

inline std::uint32_t Slot(std::uint32_t h) {
    return ((h ^ (h << 5)) >> ((10u - 5u * h) & 31u)) & (Util_Compress::HSIZE - 1);
}

inline std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

static_assert(std::endian::native == std::endian::little);

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;  // little-endian: the lowest set bit is the first differing byte
}

// Copies n <= 32 bytes as one 32-byte move when both sides have the room, else exactly.
inline void CopyShort(std::uint8_t* to, const std::uint8_t* from, std::uint32_t n, bool room) {
    if (room) {
        std::memcpy(to, from, 16);
        std::memcpy(to + 16, from + 16, 16);
    } else {
        std::memcpy(to, from, n);
    }
}

[[noreturn]] void Cut() {
    throw std::out_of_range("LZF stream ends inside an item");
}

}  // namespace

std::uint32_t Util_Compress::Compress(const std::uint8_t* in, std::uint32_t n, std::uint8_t* out,
                                      std::uint32_t maxLength) {
    if (n < 2) throw std::out_of_range("LZF input needs at least two bytes");
    // Every value an earlier call stored lies at least MAX_OFF + 1 below this call's positions.
    if (std::uint64_t{Base} + n + 2 * (MAX_OFF + 2) > 0xFFFFFFFFull) {
        HashTable.fill(0);
        Base = MAX_OFF + 2;
    }
    const std::uint32_t base = Base;
    Base += n + MAX_OFF + 2;
    std::uint64_t* const table = HashTable.data();
    const std::uint8_t* const end = in + n;
    const std::uint8_t* ip = in;
    std::uint8_t* op = out;
    std::uint8_t* const opEnd = out + maxLength;
    std::uint32_t lit = 0;
    // Position 0 is never a reference (an empty slot is as good), and no match may start in the last
    // four bytes, so from there on only literals remain and the hash no longer matters.
    if (n > 4) {
        const std::uint32_t h = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
        table[Slot(h)] = 0;  // empty
        lit = 1;
        ip = in + 1;
    }
    std::uint32_t h = (std::uint32_t{in[0]} << 8) | in[1];
    if (n > 4) h = (h << 8) | in[2];
    const std::uint8_t* const last = n > 4 ? end - 4 : in;
    while (ip < last) {
        h = (h << 8) | ip[2];
        std::uint64_t* const slot = table + Slot(h);
        const std::uint64_t stored = *slot;
        const std::uint32_t at = base + static_cast<std::uint32_t>(ip - in);
        *slot = Entry(at, h);
        const std::uint32_t off = at - static_cast<std::uint32_t>(stored) - 1;
        // One branch for the whole test: with this hash the window test alone is unpredictable.
        if ((unsigned{off < MAX_OFF} & unsigned{(stored >> 32) == (h & 0xFFFFFFu)}) != 0) {
            if (opEnd - op <= static_cast<std::ptrdiff_t>(lit) + 4) return 0;
            const std::uint8_t* const r = ip - off - 1;
            std::uint32_t maxlen = static_cast<std::uint32_t>(end - ip) - 2;
            if (maxlen > MAX_REF) maxlen = MAX_REF;
            std::uint32_t len = 3;
            // Eight bytes at a time; the length found is the same as one byte at a time.
            for (;;) {
                if (len + 8 > maxlen) {
                    while (len < maxlen && r[len] == ip[len]) ++len;
                    break;
                }
                const std::uint64_t diff = Load64(r + len) ^ Load64(ip + len);
                if (diff != 0) {
                    len += static_cast<std::uint32_t>(__builtin_ctzll(diff) >> 3);
                    break;
                }
                len += 8;
            }
            if (lit > 0) {
                *op++ = static_cast<std::uint8_t>(lit - 1);
                CopyShort(op, ip - lit, lit, end - (ip - lit) >= 32 && opEnd - op >= 32);
                op += lit;
                lit = 0;
            }
            const std::uint32_t k = len - 2;
            if (k < 7) {
                *op++ = static_cast<std::uint8_t>((off >> 8) + (k << 5));
            } else {
                *op++ = static_cast<std::uint8_t>((off >> 8) + (7u << 5));
                *op++ = static_cast<std::uint8_t>(k - 7);
            }
            *op++ = static_cast<std::uint8_t>(off);
            // The two positions before the next one are hashed from their own bytes.
            ip += k;
            const std::uint32_t w = __builtin_bswap32(Load32(ip));
            const std::uint32_t at2 = base + static_cast<std::uint32_t>(ip - in);
            table[Slot(w >> 8)] = Entry(at2, w >> 8);
            h = w;
            table[Slot(h)] = Entry(at2 + 1, h);
            ip += 2;
            continue;
        }
        ++lit;
        ++ip;
        if (lit == MAX_LIT) {
            if (static_cast<std::size_t>(opEnd - op) <= MAX_LIT + 1) return 0;
            *op++ = static_cast<std::uint8_t>(MAX_LIT - 1);
            CopyShort(op, ip - lit, lit, true);
            op += lit;
            lit = 0;
        }
    }
    for (; ip < end; ++ip) {
        if (++lit == MAX_LIT) {
            if (static_cast<std::size_t>(opEnd - op) <= MAX_LIT + 1) return 0;
            *op++ = static_cast<std::uint8_t>(MAX_LIT - 1);
            std::memcpy(op, ip + 1 - lit, lit);
            op += lit;
            lit = 0;
        }
    }
    if (lit > 0) {
        if (static_cast<std::size_t>(opEnd - op) <= lit + 1) return 0;
        *op++ = static_cast<std::uint8_t>(lit - 1);
        std::memcpy(op, ip - lit, lit);
        op += lit;
    }
    return static_cast<std::uint32_t>(op - out);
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
            CopyShort(out + o, in + i, run, n - i >= 32 && maxLength - o >= 32);
            i += run;
            o += run;
        } else {
            std::uint32_t len = c >> 5;
            if (len == 7) {
                if (i >= n) Cut();
                len += in[i++];
            }
            if (i >= n) Cut();
            const std::uint32_t back = ((c & 31) << 8) + in[i++] + 1;
            len += 2;
            if (std::uint64_t{o} + len > maxLength) return 0;
            if (back > o) throw MalformedError("LZF back reference before the start of the output");
            std::uint8_t* dst = out + o;
            const std::uint8_t* src = dst - back;
            if (back >= 8 && maxLength - o >= len + 8) {
                // Eight bytes at a time: each read lies wholly in what is already written, also when the
                // reference overlaps its own output; the few bytes past the end are written over next.
                for (std::uint32_t k = 0; k < len; k += 8) std::memcpy(dst + k, src + k, 8);
            } else {
                // Close behind: byte by byte so that the pattern repeats.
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
