/*
 * Turns the two cool-down lists into bytes and back. Encode writes bread and then water through
 * PutList, and Decode reads them in the same order through a Reader that moves forward over the
 * span. The first failed check stops the reading, and its reason goes to the caller if an error
 * string was given.
 */
#include "core/feeding_file.h"

#include <bit>
#include <cstring>

namespace {

// Four bytes of card id and four of timer; it must match what PutList writes and List reads.
constexpr std::size_t kItemSize = 8;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Lowest byte first whatever the machine's own order: 258 is written as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutList(std::vector<std::uint8_t>& out, const std::vector<KOTRIL_FeedingItem>& items) {
    PutU32(out, static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) {
        PutU32(out, static_cast<std::uint32_t>(item._id));
        PutU32(out, std::bit_cast<std::uint32_t>(item._timer));
    }
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
    std::size_t Left() const { return _bytes.size() - _pos; }
    bool U32(std::uint32_t& v) {
        // On too few bytes neither the position nor v changes.
        if (Left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(_bytes[_pos + i]) << (8 * i);
        _pos += 4;
        return true;
    }
    bool List(std::vector<KOTRIL_FeedingItem>& items, std::string* error) {
        std::uint32_t raw = 0;
        if (!U32(raw)) return Fail(error, "cut before a count");
        const auto count = static_cast<std::int32_t>(raw);
        if (count < 0) return Fail(error, "negative count");
        // Checked before the resize, so a damaged count cannot ask for a huge allocation. The
        // product is taken in 64 bits to avoid overflow: a count of 3 needs 24 bytes, and with 20
        // left it fails.
        if (static_cast<std::uint64_t>(count) * kItemSize > Left()) return Fail(error, "count past the end");
        items.resize(static_cast<std::size_t>(count));
        for (auto& item : items) {
            std::uint32_t id = 0, timer = 0;
            // The results need no test, as the check above has shown that all the items fit.
            U32(id);
            U32(timer);
            item._id = static_cast<std::int32_t>(id);
            item._timer = std::bit_cast<float>(timer);
        }
        return true;
    }

private:
    static bool Fail(std::string* error, const char* why) {
        if (error) *error = why;
        return false;
    }
    std::span<const std::uint8_t> _bytes;
    std::size_t _pos = 0;
};

}  // namespace

std::vector<std::uint8_t> KOTRIL_FeedingFile::Encode(const KOTRIL_FeedingLists& lists) {
    std::vector<std::uint8_t> out;
    // The 8 is the two counts: two bread items and one water item take 8 + 8 * 3 = 32 bytes.
    out.reserve(8 + kItemSize * (lists.bread.size() + lists.water.size()));
    PutList(out, lists.bread);
    PutList(out, lists.water);
    return out;
}

std::optional<KOTRIL_FeedingLists> KOTRIL_FeedingFile::Decode(std::span<const std::uint8_t> bytes,
                                                              std::string* error) {
    KOTRIL_FeedingLists lists;
    Reader reader(bytes);
    if (!reader.List(lists.bread, error) || !reader.List(lists.water, error)) return std::nullopt;
    if (reader.Left() != 0) {
        if (error) *error = "bytes after the water list";
        return std::nullopt;
    }
    return lists;
}
