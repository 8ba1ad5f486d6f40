/*
 * Paints one square card per animal and stage in layers, back to front: a backdrop chosen by
 * stage, the animal's glyph, then the sex mark for adults and evolved. Paint looks the animal up
 * in the art table and sizes the glyph to suit the backdrop; the glyph goes on a canvas of its
 * own, which is then blitted onto the card. Animals lists the names worth passing to Paint.
 */
#include "platform/render/card_art.h"

#include <algorithm>

#include "platform/render/art_canvas.h"
#include "platform/render/emoji_font.h"
#include "platform/render/placeholder_art.h"

namespace {

constexpr float S = CardArt::kSide;

// The sex mark on a white disc in the top-right corner: the font's sign, else a drawn ring in its colour.
void SexMark(ArtCanvas& c, bool male) {
    const float side = S * 0.2f, x = S - side - S * 0.03f, y = S * 0.03f;
    const RenderColor colour = male ? RenderColor{60, 100, 220, 255} : RenderColor{220, 80, 160, 255};
    c.Ellipse(x + side / 2, y + side / 2, side / 2, side / 2, RenderColor{255, 255, 255, 235});
    c.Ring(x + side / 2, y + side / 2, side / 2 - 2, 3, colour);
    if (const PngImage* sign = EmojiFont::Glyph(male ? 0x2642 : 0x2640)) {
        c.Blit(*sign, x + side * 0.14f, y + side * 0.14f, side * 0.72f, side * 0.72f, 1, colour);
        return;
    }
    // The male ring sits lower (0.55) to leave room for the diamond at its upper right, the female
    // one higher (0.4) for the stem and bar below.
    const float r = side * 0.2f, cx = x + side * 0.45f, cy = y + side * (male ? 0.55f : 0.4f);
    c.Ring(cx, cy, r, side * 0.08f, colour);
    if (male) {
        c.Fill(ShapeKind::kDiamond, cx + r * 0.6f, cy - r * 2.0f, r * 1.4f, r * 1.4f, colour);
    } else {
        c.Fill(ShapeKind::kRect, cx - side * 0.04f, cy + r, side * 0.08f, r * 1.3f, colour);
        c.Fill(ShapeKind::kRect, cx - r * 0.6f, cy + r * 1.5f, r * 1.2f, side * 0.08f, colour);
    }
}

}  // namespace

std::optional<PngImage> CardArt::Paint(std::string_view animal, std::string_view stage,
                                       const ArtTable& table) {
    const ArtEntry* e = table.Find(animal);
    // Past this check the stage is one of kStages, so it is not empty and stage.back() below is
    // valid.
    if (!e || e->family.empty() ||
        std::find(std::begin(kStages), std::end(kStages), stage) == std::end(kStages))
        return std::nullopt;
    // The family's own entry may set its colour; without one the colour comes from the family
    // name. Only the pet backdrop uses it.
    const ArtEntry* family = table.Find(e->family);
    const RenderColor field = family ? family->ColourFor(0, PlaceholderArt::ColourOf(e->family))
                                     : PlaceholderArt::ColourOf(e->family);
    const bool pet = stage == "pet", evolved = stage.substr(0, 7) == "evolved";
    ArtCanvas c(kSide, kSide);
    float side = S * 0.8f;
    if (pet) {
        c.Glow(S / 2, S * 0.55f, S * 0.46f, RenderColor{field.r, field.g, field.b, 230});
        c.Ellipse(S / 2, S * 0.55f, S * 0.3f, S * 0.27f, RenderColor{255, 255, 255, 70});
        side = S * 0.42f;
    } else if (evolved) {
        c.Glow(S / 2, S / 2, S * 0.5f, RenderColor{255, 214, 90, 220});
        c.Ring(S / 2, S / 2, S * 0.44f, S * 0.035f, RenderColor{230, 180, 40, 255});
        side = S * 0.74f;
    } else {
        c.Ellipse(S / 2, S * 0.88f, S * 0.3f, S * 0.05f, RenderColor{0, 0, 0, 60});
    }
    const float y = pet ? S * 0.55f - side / 2 : (S - side) / 2;
    // A copy, so that forcing the glyph look leaves the table's entry alone.
    ArtEntry picture = *e;
    picture.look = ArtLook::kGlyph;
    // The canvas size is cut to whole pixels (a pet's 151.2 gives 151), and the blit stretches it
    // back to the exact side.
    ArtCanvas animalCanvas(static_cast<int>(side), static_cast<int>(side));
    PlaceholderArt::Paint(picture, animal, animalCanvas, true);
    c.Blit(animalCanvas.Image(), (S - side) / 2, y, side, side);
    // Last, because it overlaps the animal: an evolved picture reaches x = 313, the mark starts at
    // 277.
    if (!pet) SexMark(c, stage.back() == 'm');
    return c.Take();
}

std::vector<std::string> CardArt::Animals(const ArtTable& table) {
    std::vector<std::string> out;
    // Stricter than Paint, which takes an entry with a family whatever its look.
    for (const ArtEntry* e : table.Entries())
        if (!e->family.empty() && e->look == ArtLook::kGlyph) out.push_back(e->name);
    std::sort(out.begin(), out.end());
    return out;
}
