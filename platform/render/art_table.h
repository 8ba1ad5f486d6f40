#pragma once
// The table of sprite pictures (resources/art/pictures.txt): for each sprite name, or each name beginning
// with a prefix ("Power_*"), the look of its picture, the emoji code points it uses, its colours and tint.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/render_device.h"

enum class ArtLook {
    kGlyph,       // a picture from the emoji font, fitted into the sprite
    kShape,       // a plain shape in its colour, with the glyph as an emblem when it has one
    kBackground,  // a gradient in the family's colours, the family's sign faint in a corner
    kDoor,        // one half of a door, the handle on the side that meets the other half
    kValue,       // an icon and the number the name ends with ("Power_5")
    kFigure,      // a part of the paper-doll figure, in the part's colour
    kChest,       // a treasure chest, which the font does not have
};

struct ArtEntry {
    std::string name;  // as written; a trailing "*" makes it a prefix
    ArtLook look = ArtLook::kShape;
    std::vector<char32_t> glyphs;      // numbered names choose by their number
    std::vector<RenderColor> colours;  // the same
    RenderColor tint{0, 0, 0, 0};      // alpha: how far the glyph goes towards the tint
    ShapeKind shape = ShapeKind::kRounded;
    std::string part;    // the door's side ("left", "right"), the figure's part ("hair", "face", ...)
    std::string family;  // an animal's: the background entry of its family ("bg_water")
    bool mirror = false;

    char32_t GlyphFor(int number) const;
    RenderColor ColourFor(int number, RenderColor fallback) const;
};

class ArtTable {
public:
    // The built-in table, read once.
    static const ArtTable& Builtin();
    // Lines "name;look;key=value;..."; a malformed line is skipped with a log line.
    static ArtTable Parse(std::string_view text);

    // The entry of a sprite name: its own line first, else the longest prefix that starts it; null for none.
    const ArtEntry* Find(std::string_view name) const;
    std::size_t Size() const { return _exact.size() + _prefixes.size(); }
    std::vector<const ArtEntry*> Entries() const;

    // The number a name ends with ("capelli11" gives 11, "Power_5" gives 5), -1 when none.
    static int NumberIn(std::string_view name);

private:
    std::map<std::string, ArtEntry, std::less<>> _exact;
    std::vector<ArtEntry> _prefixes;  // longest first
};
