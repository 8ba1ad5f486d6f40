#include "server/card_picture_checks.h"

#include <algorithm>

#include "foundation/texture_2d.h"
#include "platform/engine/object.h"

namespace CardPictureChecks {

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

bool IsWebAddress(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

std::optional<PngImage> DecodePicture(std::span<const std::uint8_t> bytes) {
    // Width and height sit big-endian in the header chunk, right after the 8-byte signature.
    if (bytes.size() > kMaxBytes || bytes.size() < 24) return std::nullopt;
    auto be = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    if (be(16) > static_cast<std::uint32_t>(kMaxSide) || be(20) > static_cast<std::uint32_t>(kMaxSide))
        return std::nullopt;
    return Png::Decode(bytes);
}

bool SavePicture(const std::string& name, const PngImage& image) {
    bool failed = false;
    static const int key = 0;
    Util_Texture2D::OnWriteFile.Add(nullptr, &key, [&failed](std::string) { failed = true; });
    Util_Texture2D::Save(name + ".png", image);
    Util_Texture2D::OnWriteFile.Remove(nullptr, &key);
    return !failed;
}

bool IsRetriedStatus(const HttpRequest& transfer, std::initializer_list<int> statuses) {
    // Only a status the server sent counts: a transport text that happens to hold the digits does not.
    int status = transfer.Status();
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

}  // namespace CardPictureChecks
