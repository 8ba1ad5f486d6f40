#pragma once
// Checks on what the picture lists name: names become file names in the data folder and addresses
// are fetched, so both are refused unless plain. Picture replies are bounded before they are decoded.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/formats/png.h"
#include "platform/net/http.h"

namespace CardPictureChecks {
// Largest picture reply and side accepted; card pictures are far smaller.
inline constexpr std::size_t kMaxBytes = 4u << 20;
inline constexpr int kMaxSide = 2048;
inline constexpr float kTimeout = 5.0f;
inline constexpr int kMaxAttempts = 3;

// Not empty, no "/", "\\" or "..", no control characters.
bool IsPlainName(std::string_view name);
// http or https only.
bool IsWebAddress(std::string_view url);
// The reply decoded, or none when it is too big, not a PNG or has too large a side.
std::optional<PngImage> DecodePicture(std::span<const std::uint8_t> bytes);
// Saves name + ".png" in the picture cache; false when the cache reported a write failure.
bool SavePicture(const std::string& name, const PngImage& image);
// The transfer's error is worth another request (an HTTP status among those given).
bool IsRetriedStatus(const HttpRequest& transfer, std::initializer_list<int> statuses);
}  // namespace CardPictureChecks
