#include "foundation/compress.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// Last input position seen for each hash slot, as `base + position` in the low 32 bits (a value below
// this call's base is an empty slot, so the table needs no clearing between calls) and the three bytes
// there in the top 24 bits, so that telling a match needs no second load. One table for every call
// (main thread only).
std::array<std::uint64_t, Util_Compress::HSIZE> HashTable;
std::uint32_t Base = Util_Compress::MAX_OFF + 2;

inline std::uint64_t Entry(std::uint32_t position, std::uint32_t h) {
    return std::uint64_t{h} << 40 | position;
}

inline std::uint32_t Slot(std::uint32_t h) {
    return ((h ^ (h << 5)) >> ((10u - 5u * h) & 31u)) & (Util_Compress::HSIZE - 1);
}

// Records position `at` (its last bytes in `h`) and returns its distance to the slot's previous position
// when both have the same three bytes; when they differ the top bits do not cancel and the result is
// far above any window.
inline std::uint64_t Probe(std::uint64_t* table, std::uint32_t h, std::uint32_t at) {
    std::uint64_t* const slot = table + Slot(h);
    const std::uint64_t entry = Entry(at, h);
    const std::uint64_t gap = entry - *slot;
    *slot = entry;
    return gap;
}

// Records the two positions from `p`, which ends a match, and returns the hash state after them.
inline std::uint32_t RecordTwo(std::uint64_t* table, const std::uint8_t* p, std::uint32_t at) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    w = __builtin_bswap32(w);
    table[Slot(w >> 8)] = Entry(at, w >> 8);
    table[Slot(w)] = Entry(at + 1, w);
    return w;
}

static_assert(std::endian::native == std::endian::little);

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;  // little-endian: the lowest set bit is the first differing byte
}

// Length of the match of `ip` against `r`, at least 3 and at most `maxlen`.
inline std::uint32_t MatchLength(const std::uint8_t* r, const std::uint8_t* ip, std::uint32_t maxlen) {
    std::uint32_t len = 3;
    // Most matches are short. Told byte by byte, each test is a branch the processor guesses ahead of the
    // loads, so the next position is hashed without waiting for them; longer ones go a word at a time.
    for (; len < 8; ++len)
        if (len >= maxlen || r[len] != ip[len]) return len;
    for (; len + 8 <= maxlen; len += 8) {
        const std::uint64_t diff = Load64(r + len) ^ Load64(ip + len);
        if (diff != 0) return len + static_cast<std::uint32_t>(__builtin_ctzll(diff) >> 3);
    }
    while (len < maxlen && r[len] == ip[len]) ++len;
    return len;
}

// Writes a back reference of `len` bytes, `off + 1` behind; needs three bytes of room.
inline std::uint8_t* PutReference(std::uint8_t* op, std::uint32_t off, std::uint32_t len) {
    const std::uint32_t k = len - 2;
    const std::uint32_t wide = k >= 7 ? 1 : 0;
    op[0] = static_cast<std::uint8_t>((off >> 8) + ((wide != 0 ? 7u : k) << 5));
    op[1] = static_cast<std::uint8_t>(k - 7);  // written over by the offset when not wide
    op[1 + wide] = static_cast<std::uint8_t>(off);
    return op + 2 + wide;
}

inline void Copy32(std::uint8_t* to, const std::uint8_t* from) {
    std::memcpy(to, from, 16);
    std::memcpy(to + 16, from + 16, 16);
}

// Copies n <= 32 bytes as one 32-byte move when both sides have the room, else exactly.
inline void CopyShort(std::uint8_t* to, const std::uint8_t* from, std::uint32_t n, bool room) {
    if (room) {
        Copy32(to, from);
    } else {
        std::memcpy(to, from, n);
    }
}

// Away from the ends no bound needs a check: at kInputMargin before the input's end a match may still run
// its longest, measured a word at a time, and kOutputMargin bytes of room hold the longest item with a
// whole 32-byte literal copy.
constexpr std::uint32_t kInputMargin = Util_Compress::MAX_REF + 16;
constexpr std::uint32_t kOutputMargin = 36;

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
    // A position as the table holds it, in one add.
    const std::uintptr_t bias = base - reinterpret_cast<std::uintptr_t>(in);
    const auto At = [bias](const std::uint8_t* p) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p) + bias);
    };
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

    // The unchecked loop; the checked one below goes on from wherever it stops.
    if (n > kInputMargin && maxLength >= kOutputMargin) {
        const std::uint8_t* const fastEnd = end - kInputMargin;
        std::uint8_t* const opFast = opEnd - kOutputMargin;
        while (ip < fastEnd && op <= opFast) {
            h = (h << 8) | ip[2];
            const std::uint64_t gap = Probe(table, h, At(ip));
            if (gap > MAX_OFF) {
                ++ip;
                if (++lit == MAX_LIT) {
                    *op = MAX_LIT - 1;
                    Copy32(op + 1, ip - MAX_LIT);
                    op += MAX_LIT + 1;
                    lit = 0;
                }
                continue;
            }
            const std::uint32_t off = static_cast<std::uint32_t>(gap) - 1;
            const std::uint32_t len = MatchLength(ip - gap, ip, MAX_REF);
            // The run before the reference; with none, its count byte is written over.
            *op = static_cast<std::uint8_t>(lit - 1);
            Copy32(op + 1, ip - lit);
            op += lit + (lit != 0 ? 1 : 0);
            lit = 0;
            op = PutReference(op, off, len);
            ip += len - 2;
            h = RecordTwo(table, ip, At(ip));
            ip += 2;
        }
    }

    while (ip < last) {
        h = (h << 8) | ip[2];
        const std::uint64_t gap = Probe(table, h, At(ip));
        if (gap <= MAX_OFF) {
            if (opEnd - op <= static_cast<std::ptrdiff_t>(lit) + 4) return 0;
            const std::uint32_t maxlen = std::min(static_cast<std::uint32_t>(end - ip) - 2, MAX_REF);
            const std::uint32_t len = MatchLength(ip - gap, ip, maxlen);
            if (lit > 0) {
                *op++ = static_cast<std::uint8_t>(lit - 1);
                CopyShort(op, ip - lit, lit, end - (ip - lit) >= 32 && opEnd - op >= 32);
                op += lit;
                lit = 0;
            }
            op = PutReference(op, static_cast<std::uint32_t>(gap) - 1, len);
            ip += len - 2;
            h = RecordTwo(table, ip, At(ip));
            ip += 2;
            continue;
        }
        ++lit;
        ++ip;
        if (lit == MAX_LIT) {
            if (static_cast<std::size_t>(opEnd - op) <= MAX_LIT + 1) return 0;
            *op++ = static_cast<std::uint8_t>(MAX_LIT - 1);
            Copy32(op, ip - lit);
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

bool Util_Compress::Resume(const std::uint8_t* in, std::uint32_t n, std::uint32_t& at, std::uint8_t* out,
                           std::uint32_t maxLength, std::uint32_t& produced) {
    std::uint32_t i = at;
    std::uint32_t o = produced;
    // An item that finds no room is taken again from its start.
    const auto noRoom = [&](std::uint32_t start) {
        at = start;
        produced = o;
        return false;
    };
    while (i < n) {
        const std::uint32_t start = i;
        const std::uint32_t c = in[i++];
        if (c < 32) {
            const std::uint32_t run = c + 1;
            if (n - i < run) Cut();
            if (std::uint64_t{o} + run > maxLength) return noRoom(start);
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
            if (std::uint64_t{o} + len > maxLength) return noRoom(start);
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
    at = i;
    produced = o;
    return true;
}

std::uint32_t Util_Compress::Decompress(const std::uint8_t* in, std::uint32_t n, std::uint8_t* out,
                                        std::uint32_t maxLength) {
    if (n == 0) throw std::out_of_range("LZF stream is empty");
    std::uint32_t i = 0, o = 0;
    return Resume(in, n, i, out, maxLength, o) ? o : 0;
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
    // One pass: the output grows when an item finds no room, and the worker goes on from that item.
    const std::uint8_t* in = inputBytes.data();
    const std::uint32_t n = static_cast<std::uint32_t>(inputBytes.size());
    if (n == 0) throw std::out_of_range("LZF stream is empty");
    Bytes out(std::max<std::size_t>(64, std::size_t{n} * 4));
    std::uint32_t i = 0, o = 0;
    while (!Resume(in, n, i, out.data(), static_cast<std::uint32_t>(out.size()), o)) {
        if (out.size() >= 0xFFFFFFFFu) throw std::out_of_range("LZF stream too large");
        out.resize(std::min<std::size_t>(out.size() * 2, 0xFFFFFFFFu));
    }
    out.resize(o);
    return out;
}
