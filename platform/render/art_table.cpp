/*
 * Reads a text table of how named pictures look and finds entries by name. Parse cuts the text
 * into lines and each line at semicolons into a name, a look and key=value fields, which ReadField
 * stores in an ArtEntry. A line with any part not understood is logged and dropped whole. Names
 * ending in * become prefixes and the rest exact names; Find tries the exact ones first.
 */
#include "platform/render/art_table.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/formats/resources.h"

namespace {

constexpr const char* kTablePath = "art/pictures.txt";

// Returns views into `text`, which must outlive them. Empty pieces are kept and there is at least
// one, so "a;;b" gives three and "" gives one; Parse relies on that for fields[0].
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The carriage return is dropped at the end only, which lets files with Windows line ends parse
// alike.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<std::uint32_t> Hex(std::string_view s) {
    std::uint32_t v = 0;
    // Eight digits fill 32 bits exactly, so the value cannot overflow.
    if (s.empty() || s.size() > 8) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // The whole text must be used up: "0x41" stops at the x and is refused.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// "RRGGBB" (opaque) or "RRGGBBAA".
std::optional<RenderColor> Colour(std::string_view s) {
    const std::optional<std::uint32_t> v = Hex(s);
    if (!v || (s.size() != 6 && s.size() != 8)) return std::nullopt;
    // Six digits move up to make room for full alpha: FF8000 becomes FF8000FF.
    const std::uint32_t c = s.size() == 6 ? (*v << 8) | 0xFF : *v;
    return RenderColor{static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                       static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

std::optional<ArtLook> LookNamed(std::string_view s) {
    static const std::pair<const char*, ArtLook> kLooks[] = {
        {"glyph", ArtLook::kGlyph}, {"shape", ArtLook::kShape}, {"background", ArtLook::kBackground},
        {"door", ArtLook::kDoor},   {"value", ArtLook::kValue}, {"figure", ArtLook::kFigure},
        {"chest", ArtLook::kChest}};
    for (const auto& [name, look] : kLooks)
        if (s == name) return look;
    return std::nullopt;
}

std::optional<ShapeKind> ShapeNamed(std::string_view s) {
    if (s == "rect") return ShapeKind::kRect;
    if (s == "rounded") return ShapeKind::kRounded;
    if (s == "circle") return ShapeKind::kCircle;
    if (s == "diamond") return ShapeKind::kDiamond;
    return std::nullopt;
}

// One "key=value" field into the entry; false when the field is not understood.
bool ReadField(std::string_view field, ArtEntry& e) {
    const std::size_t eq = field.find('=');
    // A semicolon at the end of a line leaves an empty field, which fails here and costs the whole
    // line.
    if (eq == std::string_view::npos) return false;
    const std::string_view key = Trim(field.substr(0, eq)), value = Trim(field.substr(eq + 1));
    if (key == "glyph") {
        for (std::string_view g : Split(value, ',')) {
            const std::optional<std::uint32_t> cp = Hex(Trim(g));
            // Zero is refused because GlyphFor returns it for "no glyph"; 10FFFF is the last
            // Unicode code point.
            if (!cp || *cp == 0 || *cp > 0x10FFFF) return false;
            e.glyphs.push_back(static_cast<char32_t>(*cp));
        }
        return true;
    }
    if (key == "colour") {
        for (std::string_view c : Split(value, ',')) {
            const std::optional<RenderColor> colour = Colour(Trim(c));
            if (!colour) return false;
            e.colours.push_back(*colour);
        }
        return true;
    }
    if (key == "tint") {
        const std::optional<RenderColor> tint = Colour(value);
        if (!tint) return false;
        e.tint = *tint;
        // Only the six-digit form gets this alpha; with eight digits the written alpha stays.
        if (value.size() == 6) e.tint.a = 190;  // a tint of its own, keeping the glyph's shading
        return true;
    }
    if (key == "shape") {
        const std::optional<ShapeKind> shape = ShapeNamed(value);
        if (!shape) return false;
        e.shape = *shape;
        return true;
    }
    if (key == "part" || key == "side") {
        e.part = std::string(value);
        return !value.empty();
    }
    if (key == "family") {
        e.family = std::string(value);
        return !value.empty();
    }
    if (key == "mirror") {
        e.mirror = value == "1";
        return value == "1" || value == "0";
    }
    return false;
}

}  // namespace

char32_t ArtEntry::GlyphFor(int number) const {
    // Numbers past the end wrap round, so 7 with three glyphs picks index 1. Negative ones, such
    // as the -1 NumberIn gives for no number, count as 0.
    if (glyphs.empty()) return 0;
    return glyphs[static_cast<std::size_t>(std::max(number, 0)) % glyphs.size()];
}

RenderColor ArtEntry::ColourFor(int number, RenderColor fallback) const {
    if (colours.empty()) return fallback;
    return colours[static_cast<std::size_t>(std::max(number, 0)) % colours.size()];
}

const ArtTable& ArtTable::Builtin() {
    // Loaded on the first call and kept until the program ends. Without the file the table is
    // empty and Find returns null for every name.
    static const ArtTable table = [] {
        const std::optional<std::string> text = Resources::LoadText(kTablePath);
        if (!text)
            SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "no picture table %s: sprites are plain shapes", kTablePath);
        return Parse(text.value_or(""));
    }();
    return table;
}

ArtTable ArtTable::Parse(std::string_view text) {
    ArtTable table;
    int lineNumber = 0;
    for (std::string_view line : Split(text, '\n')) {
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> fields = Split(line, ';');
        ArtEntry e;
        e.name = std::string(Trim(fields[0]));
        const std::optional<ArtLook> look = fields.size() > 1 ? LookNamed(Trim(fields[1])) : std::nullopt;
        // A bare "*" is refused, since its empty prefix would match every name.
        bool ok = !e.name.empty() && e.name != "*" && look.has_value();
        if (ok) e.look = *look;
        for (std::size_t i = 2; ok && i < fields.size(); ++i) ok = ReadField(fields[i], e);
        if (!ok) {
            SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "picture table line %d skipped: %.*s", lineNumber,
                        static_cast<int>(line.size()), line.data());
            continue;
        }
        if (e.name.back() == '*') {
            e.name.pop_back();
            table._prefixes.push_back(std::move(e));
        } else {
            const std::string key = e.name;
            // A later line with the same exact name replaces the earlier one.
            table._exact[key] = std::move(e);
        }
    }
    // Longest first, so Find's first match is the most specific: "card_gold*" comes before
    // "card*". Equal lengths keep file order, so of two identical prefixes the earlier line wins.
    std::stable_sort(table._prefixes.begin(), table._prefixes.end(),
                     [](const ArtEntry& a, const ArtEntry& b) { return a.name.size() > b.name.size(); });
    return table;
}

// The result points into the table, so it must not be used after the table is gone. Null means no
// entry fits.
const ArtEntry* ArtTable::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (auto it = _exact.find(name); it != _exact.end()) return &it->second;
    for (const ArtEntry& e : _prefixes)
        if (name.substr(0, e.name.size()) == e.name) return &e;
    return nullptr;
}

std::vector<const ArtEntry*> ArtTable::Entries() const {
    // Exact entries come first, then prefixes in search order, their names without the star.
    std::vector<const ArtEntry*> out;
    for (const auto& [name, e] : _exact) out.push_back(&e);
    for (const ArtEntry& e : _prefixes) out.push_back(&e);
    return out;
}

int ArtTable::NumberIn(std::string_view name) {
    std::size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    // "card12" gives 12 and "card" gives -1. More than six digits also give -1, which keeps the
    // value well within an int.
    if (start == name.size() || name.size() - start > 6) return -1;
    int value = 0;
    std::from_chars(name.data() + start, name.data() + name.size(), value);
    return value;
}
