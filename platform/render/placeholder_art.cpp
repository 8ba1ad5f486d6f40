#include "platform/render/placeholder_art.h"

#include <algorithm>
#include <cctype>

namespace {

bool Contains(std::string_view haystack, std::string_view needle) {
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != haystack.end();
}

// Hue in 0..360, saturation and value 0..1.
RenderColor FromHsv(float h, float s, float v) {
    const float c = v * s;
    const float hp = h / 60.0f;
    const float x =
        c * (1 - std::abs(static_cast<float>(static_cast<int>(hp) % 2) + (hp - static_cast<int>(hp)) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp) % 6) {
        case 0:
            r = c;
            g = x;
            break;
        case 1:
            r = x;
            g = c;
            break;
        case 2:
            g = c;
            b = x;
            break;
        case 3:
            g = x;
            b = c;
            break;
        case 4:
            r = x;
            b = c;
            break;
        default:
            r = c;
            b = x;
            break;
    }
    const float m = v - c;
    auto to8 = [m](float f) { return static_cast<std::uint8_t>(std::clamp((f + m) * 255.0f, 0.0f, 255.0f)); };
    return RenderColor{to8(r), to8(g), to8(b), 255};
}

}  // namespace

std::uint32_t PlaceholderArt::Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

PlaceholderLook PlaceholderArt::For(std::string_view collection, std::string_view name) {
    PlaceholderLook look;
    const std::uint32_t h = Hash(name) ^ (Hash(collection) * 31u);
    look.colour =
        FromHsv(static_cast<float>(h % 360), 0.45f + (h >> 9) % 30 / 100.0f, 0.55f + (h >> 17) % 30 / 100.0f);
    if (Contains(name, "button") || Contains(name, "btn") || Contains(name, "bottone")) {
        look.shape = ShapeKind::kRounded;
    } else if (Contains(name, "icon") || Contains(name, "star") || Contains(name, "badge") ||
               Contains(name, "dot")) {
        look.shape = ShapeKind::kCircle;
    } else if (Contains(name, "mark") || Contains(name, "arrow")) {
        look.shape = ShapeKind::kDiamond;
    } else {
        look.shape = static_cast<ShapeKind>((h >> 5) % 3 == 0 ? 1 : 0);
    }
    const bool plain = Contains(name, "background") || Contains(name, "sfondo") || Contains(name, "shadow") ||
                       Contains(name, "fill") || Contains(name, "white") || Contains(name, "black");
    if (!plain) look.label = std::string(name.substr(0, 14));
    return look;
}
