#pragma once
// No drawn art ships with the game: each sprite's picture is painted from its name. Names in the picture
// table get their look (an emoji picture, a family background, a door half, a value chip, a part of the
// paper doll); any other name is a plain shape in a colour made from the name. No name is ever written.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/formats/png.h"
#include "platform/render/art_table.h"
#include "platform/render/render_device.h"

struct PlaceholderLook {
    ShapeKind shape = ShapeKind::kRect;
    RenderColor colour;
};

class PlaceholderArt {
public:
    // The plain shape of a name that has no picture: same name, same look.
    static PlaceholderLook For(std::string_view collection, std::string_view name);
    static std::uint32_t Hash(std::string_view text);
    static RenderColor ColourOf(std::string_view name);
    // The look of a table entry that is one flat colour (a veil, a backdrop): drawn as a fill, not a picture.
    static std::optional<PlaceholderLook> Flat(const ArtEntry& entry, std::string_view name);

    // The picture of a sprite name at w x h pixels, nullopt when the table has no entry for it (it is a
    // plain shape). `emblem` false leaves a shape's emblem out (a button that shows its own caption).
    static std::optional<PngImage> Paint(std::string_view name, int w, int h, bool emblem = true,
                                         const ArtTable& table = ArtTable::Builtin());
    static void Paint(const ArtEntry& entry, std::string_view name, class ArtCanvas& canvas, bool emblem);
    // Rows [rowFrom, rowTo) of the picture of a sprite name into `picture` (clear, at its size), as Paint
    // gives them; other threads may paint its other rows meanwhile. False when it is to be painted whole
    // (no entry, or a picture whose rows are not painted apart).
    static bool PaintRows(std::string_view name, PngImage& picture, int rowFrom, int rowTo,
                          bool emblem = true, const ArtTable& table = ArtTable::Builtin());
};
