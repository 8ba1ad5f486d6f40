#pragma once
// The byte layout of "feeding.bin": little-endian int32 count, then per item int32 card id and float32
// seconds left, for bread and then for water. Reading checks every count against the bytes left.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct KOTRIL_FeedingItem {
    int _id = 0;
    float _timer = 0;
    bool operator==(const KOTRIL_FeedingItem&) const = default;
};

struct KOTRIL_FeedingLists {
    std::vector<KOTRIL_FeedingItem> bread;
    std::vector<KOTRIL_FeedingItem> water;
};

class KOTRIL_FeedingFile {
public:
    static std::vector<std::uint8_t> Encode(const KOTRIL_FeedingLists& lists);
    // nullopt (and the reason) when the bytes are cut, carry a count past their end, or have bytes left over.
    static std::optional<KOTRIL_FeedingLists> Decode(std::span<const std::uint8_t> bytes, std::string* error);
};
