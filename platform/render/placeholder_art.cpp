/*
 * Turns a sprite name into either a plain coloured shape or a painted picture. The name-based
 * Paint and PaintRows look up the table entry, set up a canvas for the whole picture or for a band
 * of rows, and pass both to the entry-based Paint, which picks a drawing helper by the entry's
 * look. The helpers place nearly everything as fractions of the canvas size, so one entry serves
 * many sizes, and later fills cover earlier ones. Colours the table does not give mostly come from
 * a hash of the name, so they repeat from run to run.
 */
#include "platform/render/placeholder_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/render/art_canvas.h"
#include "platform/render/emoji_font.h"

namespace {

// Only the haystack is lowered before comparing, so the needle must be given in lower case: "icon"
// is found in "StarIcon", but "Icon" would not be.
bool Contains(std::string_view haystack, std::string_view needle) {
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != haystack.end();
}

// Hue in 0..360, saturation and value 0..1.
RenderColor FromHsv(float h, float s, float v) {
    // Here c is the spread between the strongest and weakest channel, and x is the middle channel,
    // which rises and falls across each 60-degree sector. For h=90, s=0.5, v=0.8: c=0.4, hp=1.5,
    // x=0.2, so sector 1 with m=0.4 gives about (0.6, 0.8, 0.4).
    const float c = v * s;
    const float hp = h / 60.0f;
    const float x =
        c * (1 - std::abs(static_cast<float>(static_cast<int>(hp) % 2) + (hp - static_cast<int>(hp)) - 1));
    float r = 0, g = 0, b = 0;
    // The remainder sends a hue of exactly 360 back to sector 0, the same red as hue 0.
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
    // The clamp comes before the cast because converting an out-of-range float to an 8-bit integer
    // is undefined.
    auto to8 = [m](float f) { return static_cast<std::uint8_t>(std::clamp((f + m) * 255.0f, 0.0f, 255.0f)); };
    return RenderColor{to8(r), to8(g), to8(b), 255};
}

// A factor above 1 lightens and stops at 255. The alpha is not carried over from c: it becomes 255
// unless the caller passes one, so a translucent colour needs its own alpha handed in.
RenderColor Scaled(RenderColor c, float k, std::uint8_t alpha = 255) {
    auto f = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * k, 0.0f, 255.0f)); };
    return RenderColor{f(c.r), f(c.g), f(c.b), alpha};
}

RenderColor WithAlpha(RenderColor c, std::uint8_t alpha) {
    c.a = alpha;
    return c;
}

const RenderColor kSkin{236, 188, 150, 255};
const RenderColor kInk{30, 30, 36, 255};

// The glyph into the rectangle; without it (no font, no such glyph) a round shape stands in.
void GlyphOrShape(ArtCanvas& c, char32_t glyph, float x, float y, float w, float h, float alpha,
                  RenderColor tint, bool mirror, RenderColor stand) {
    if (const PngImage* picture = glyph ? EmojiFont::Glyph(glyph) : nullptr) {
        c.Blit(*picture, x, y, w, h, alpha, tint, mirror);
        return;
    }
    const float side = std::min(w, h) * 0.8f;
    c.Fill(ShapeKind::kCircle, x + (w - side) / 2, y + (h - side) / 2, side, side,
           WithAlpha(tint.a ? WithAlpha(tint, 255) : stand, static_cast<std::uint8_t>(stand.a * alpha)));
}

// A shape with a darker rim, lit a little from above.
void Panel(ArtCanvas& c, ShapeKind shape, float x, float y, float w, float h, RenderColor colour) {
    // The rim is 6% of the shorter side but at least one pixel, so small panels still show an
    // edge; 200 x 50 gets about 3 pixels.
    const float rim = std::max(1.0f, std::min(w, h) * 0.06f);
    // The dark shape fills the full area first and the inset one covers its middle, which leaves
    // the rim. The colour's own alpha is passed so that the rim is as translucent as the panel.
    c.Fill(shape, x, y, w, h, Scaled(colour, 0.6f, colour.a));
    c.Fill(shape, x + rim, y + rim, w - 2 * rim, h - 2 * rim, colour);
    // The shine along the top: a button's upper part, but only a band on a panel, where a shine that deep
    // reads as a second panel behind its items.
    if (shape == ShapeKind::kRect || shape == ShapeKind::kRounded)
        c.Fill(shape, x + rim * 2, y + rim * 1.5f, w - 4 * rim, std::min((h - 2 * rim) * 0.4f, 24.0f),
               RenderColor{255, 255, 255, 40});
}

void Door(ArtCanvas& c, const ArtEntry& e, float w, float h) {
    // Any part other than "right", an empty one included, is drawn as the left half.
    const bool left = e.part != "right";
    const RenderColor wood = e.ColourFor(0, RenderColor{139, 90, 43, 255});
    c.Fill(ShapeKind::kRect, 0, 0, w, h, Scaled(wood, 0.55f));
    const float frame = std::max(2.0f, w * 0.04f);
    c.Fill(ShapeKind::kRect, frame, frame, w - 2 * frame, h - 2 * frame, wood);
    // Planks, then the iron bands, then the inner edge where the halves meet.
    for (int i = 1; i < 5; ++i)
        c.Fill(ShapeKind::kRect, w * i / 5.0f - frame * 0.25f, frame, frame * 0.5f, h - 2 * frame,
               Scaled(wood, 0.75f));
    const RenderColor iron{70, 70, 78, 255};
    for (float band : {0.18f, 0.78f}) {
        c.Fill(ShapeKind::kRect, 0, h * band, w, h * 0.05f, iron);
        for (int i = 0; i < 5; ++i)
            c.Ellipse(w * (i + 0.5f) / 5, h * (band + 0.025f), h * 0.008f + 1, h * 0.008f + 1,
                      RenderColor{150, 150, 160, 255});
    }
    // The meeting edge is on the right of a left half and on the left of a right half. At w=100
    // the frame is 4, so the strip covers 94 to 98 or 2 to 6, mirror images of each other.
    const float edge = left ? w - frame * 1.5f : frame * 0.5f;
    c.Fill(ShapeKind::kRect, edge, 0, frame, h, Scaled(wood, 0.4f));
    const float hx = left ? w * 0.86f : w * 0.14f, r = std::min(w, h) * 0.06f;
    c.Ellipse(hx, h * 0.5f, r * 0.45f, r * 0.45f, iron);
    // The ring's centre lies 0.9 r below the iron boss, so it seems to hang from it.
    c.Ring(hx, h * 0.5f + r * 0.9f, r, std::max(1.5f, r * 0.3f), RenderColor{200, 170, 60, 255});
}

void ValueChip(ArtCanvas& c, const ArtEntry& e, std::string_view name, float w, float h) {
    const int value = ArtTable::NumberIn(name);
    const RenderColor back = e.ColourFor(0, RenderColor{30, 34, 44, 230});
    c.Fill(ShapeKind::kRounded, 0, 0, w, h, back, h * 0.3f);
    // A negative value means the name has no number, and the icon then takes the middle of the
    // chip. Otherwise it is held to 42% of the width to leave room for digits: a 100 x 40 chip
    // gets a 38-pixel icon.
    const float icon = value < 0 ? std::min(w, h) * 0.95f : std::min(h * 0.95f, w * 0.42f);
    GlyphOrShape(c, e.GlyphFor(0), value < 0 ? (w - icon) / 2 : h * 0.05f, (h - icon) / 2, icon, icon, 1,
                 e.tint, false, e.ColourFor(1, RenderColor{230, 200, 60, 255}));
    if (value < 0) return;
    // The number as tall as the chip allows, in the room right of the icon.
    const float room = w - icon - h * 0.15f;
    float digits = h * 0.8f;
    // One scaling step is enough as long as the number's width grows in proportion to its height.
    // In the 100 x 40 chip the room is 56; digits 32 high that measure 70 wide shrink to 25.6.
    if (ArtCanvas::NumberWidth(value, digits) > room) digits *= room / ArtCanvas::NumberWidth(value, digits);
    c.Number(value, icon + h * 0.1f + room / 2, h / 2, digits, RenderColor{255, 255, 255, 255});
}

void Chest(ArtCanvas& c, const ArtEntry& e, float w, float h) {
    const RenderColor wood = e.ColourFor(0, RenderColor{150, 95, 45, 255});
    const RenderColor gold{225, 185, 60, 255};
    // The lid reaches down to 0.5 h and the body starts at 0.45 h, so no gap opens between them.
    // The straps and the lock come afterwards because they lie across both.
    Panel(c, ShapeKind::kRounded, w * 0.05f, h * 0.1f, w * 0.9f, h * 0.4f, Scaled(wood, 0.85f));
    Panel(c, ShapeKind::kRect, w * 0.05f, h * 0.45f, w * 0.9f, h * 0.48f, wood);
    for (float x : {0.2f, 0.74f}) c.Fill(ShapeKind::kRect, w * x, h * 0.1f, w * 0.06f, h * 0.83f, gold);
    c.Fill(ShapeKind::kRounded, w * 0.43f, h * 0.38f, w * 0.14f, h * 0.2f, gold);
    c.Ellipse(w * 0.5f, h * 0.47f, w * 0.025f, h * 0.035f, kInk);
}

void Figure(ArtCanvas& c, const ArtEntry& e, std::string_view name, float w, float h) {
    const int n = ArtTable::NumberIn(name);
    // The number in the name picks the colour here and the glyph below, so numbered variants can
    // share one entry. Without a table colour, the hash of the name decides.
    const RenderColor colour = e.ColourFor(n, PlaceholderArt::ColourOf(name));
    const std::string& part = e.part;
    if (part == "face") {
        // The face glyph, or a plain one drawn.
        if (const PngImage* face = EmojiFont::Glyph(e.GlyphFor(n))) {
            c.Blit(*face, w * 0.08f, h * 0.04f, w * 0.84f, h * 0.92f);
            return;
        }
        c.Ellipse(w / 2, h / 2, w * 0.4f, h * 0.45f, kSkin);
        for (float x : {0.36f, 0.64f}) c.Ellipse(w * x, h * 0.45f, w * 0.05f, h * 0.06f, kInk);
        c.Fill(ShapeKind::kRounded, w * 0.38f, h * 0.66f, w * 0.24f, h * 0.06f, kInk);
    } else if (part == "hair") {
        // A cap of hair over the head, its fringe in three locks; the canvas cuts it at the bottom.
        c.Ellipse(w / 2, h, w * 0.48f, h * 0.95f, colour);
        for (float x : {0.3f, 0.5f, 0.7f}) c.Ellipse(w * x, h * 0.88f, w * 0.12f, h * 0.16f, colour);
    } else if (part == "body") {
        // The whole figure's skin: head, neck, trunk, legs; the other parts dress it.
        c.Ellipse(w / 2, h * 0.17f, w * 0.33f, h * 0.16f, colour);
        // The neck spans 0.30 to 0.36 h, overlapping the head above and the trunk below; the legs
        // likewise start inside the trunk, so the rounded corners leave no holes.
        c.Fill(ShapeKind::kRect, w * 0.42f, h * 0.3f, w * 0.16f, h * 0.06f, colour);
        c.Fill(ShapeKind::kRounded, w * 0.12f, h * 0.34f, w * 0.76f, h * 0.36f, colour);
        for (float x : {0.22f, 0.53f})
            c.Fill(ShapeKind::kRounded, w * x, h * 0.64f, w * 0.25f, h * 0.36f, colour);
    } else if (part == "legs") {
        c.Fill(ShapeKind::kRounded, w * 0.12f, 0, w * 0.76f, h * 0.3f, colour, w * 0.1f);
        for (float x : {0.12f, 0.53f}) {
            c.Fill(ShapeKind::kRounded, w * x, h * 0.1f, w * 0.35f, h * 0.78f, colour, w * 0.08f);
            // Each shoe starts 4% of the width left of its leg and is 7% wider, and it covers the
            // leg's lower end, so it must be drawn after it.
            c.Fill(ShapeKind::kRounded, w * (x - 0.04f), h * 0.84f, w * 0.42f, h * 0.16f, kInk, h * 0.06f);
        }
    } else if (part == "dress") {
        Panel(c, ShapeKind::kRounded, w * 0.04f, h * 0.04f, w * 0.92f, h * 0.92f, colour);
        // The diamond starts above the canvas, so mainly its lower point shows, as a V-shaped
        // neckline.
        c.Fill(ShapeKind::kDiamond, w * 0.4f, -h * 0.1f, w * 0.2f, h * 0.3f, kSkin);
        // Both radii use the width, which keeps the buttons round on a tall canvas.
        for (float y : {0.42f, 0.62f}) c.Ellipse(w / 2, h * y, w * 0.03f, w * 0.03f, Scaled(colour, 0.5f));
    } else if (part == "arm") {
        c.Fill(ShapeKind::kRounded, w * 0.15f, 0, w * 0.7f, h * 0.82f, colour, w * 0.3f);
        // The hand overlaps the end of the sleeve, and its slightly darker shade sets it apart.
        c.Ellipse(w / 2, h * 0.86f, w * 0.38f, h * 0.13f, Scaled(colour, 0.92f));
    } else {
        // A gadget: its glyph, else a small kit bag.
        if (const PngImage* g = EmojiFont::Glyph(e.GlyphFor(n))) {
            c.Blit(*g, 0, 0, w, h);
            return;
        }
        Panel(c, ShapeKind::kRounded, w * 0.1f, h * 0.25f, w * 0.8f, h * 0.65f, colour);
        c.Ring(w / 2, h * 0.25f, w * 0.2f, w * 0.08f, Scaled(colour, 0.6f));
    }
}

}  // namespace

// The product wraps modulo 2^32, as the hash needs, and reading bytes as unsigned keeps non-ASCII
// text from being sign-extended. Any change here recolours names that have no table colour.
std::uint32_t PlaceholderArt::Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

RenderColor PlaceholderArt::ColourOf(std::string_view name) {
    const std::uint32_t h = Hash(name);
    return FromHsv(static_cast<float>(h % 360), 0.45f + (h >> 9) % 30 / 100.0f,
                   0.55f + (h >> 17) % 30 / 100.0f);
}

PlaceholderLook PlaceholderArt::For(std::string_view collection, std::string_view name) {
    PlaceholderLook look;
    // Multiplying the collection's hash keeps the two from cancelling: with a plain XOR, a
    // collection and a name of the same text would always give 0.
    const std::uint32_t h = Hash(name) ^ (Hash(collection) * 31u);
    look.colour =
        FromHsv(static_cast<float>(h % 360), 0.45f + (h >> 9) % 30 / 100.0f, 0.55f + (h >> 17) % 30 / 100.0f);
    // The first match wins, so the order of these tests matters: "button_icon" is rounded, not a
    // circle.
    if (Contains(name, "button") || Contains(name, "btn") || Contains(name, "bottone")) {
        look.shape = ShapeKind::kRounded;
    } else if (Contains(name, "icon") || Contains(name, "star") || Contains(name, "badge") ||
               Contains(name, "dot")) {
        look.shape = ShapeKind::kCircle;
    } else if (Contains(name, "mark") || Contains(name, "arrow")) {
        look.shape = ShapeKind::kDiamond;
    } else {
        // About one name in three gets shape value 1 and the rest value 0, so this cast depends on
        // the numeric order of ShapeKind.
        look.shape = static_cast<ShapeKind>((h >> 5) % 3 == 0 ? 1 : 0);
    }
    return look;
}

std::optional<PlaceholderLook> PlaceholderArt::Flat(const ArtEntry& e, std::string_view name) {
    if (e.look != ArtLook::kShape || e.shape != ShapeKind::kRect) return std::nullopt;
    // The colour is chosen by the same expression as in Paint's kShape case, so a direct fill
    // matches the painted rectangle; change both together.
    return PlaceholderLook{ShapeKind::kRect, e.ColourFor(ArtTable::NumberIn(name), ColourOf(name))};
}

void PlaceholderArt::Paint(const ArtEntry& e, std::string_view name, ArtCanvas& c, bool emblem) {
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const int n = ArtTable::NumberIn(name);
    switch (e.look) {
        case ArtLook::kGlyph:
            GlyphOrShape(c, e.GlyphFor(n), 0, 0, w, h, 1, e.tint, e.mirror, e.ColourFor(n, ColourOf(name)));
            return;
        case ArtLook::kShape: {
            const RenderColor colour = e.ColourFor(n, ColourOf(name));
            if (e.shape == ShapeKind::kRect)
                c.Fill(ShapeKind::kRect, 0, 0, w, h, colour);  // a veil or a backdrop stays flat
            else
                Panel(c, e.shape, 0, 0, w, h, colour);
            if (emblem && !e.glyphs.empty()) {
                const float side = std::min(w, h) * 0.72f;
                GlyphOrShape(c, e.GlyphFor(n), (w - side) / 2, (h - side) / 2, side, side, 1, e.tint, false,
                             Scaled(colour, 1.4f));
            }
            return;
        }
        case ArtLook::kBackground: {
            // Backgrounds use index 0 for colour and glyph, so a number in the name does not
            // select a variant.
            const RenderColor top = e.ColourFor(0, ColourOf(name));
            c.Gradient(top, e.colours.size() > 1 ? e.colours[1] : Scaled(top, 0.55f));
            c.Glow(w * 0.3f, h * 0.25f, std::max(w, h) * 0.6f, RenderColor{255, 255, 255, 50});
            const float side = std::min(w, h) * 0.38f, pad = std::min(w, h) * 0.06f;
            // The faint glyph sits in the bottom right corner: on 200 x 100, side 38 and pad 6 put
            // it at (156, 56).
            GlyphOrShape(c, e.GlyphFor(0), w - side - pad, h - side - pad, side, side, 0.3f, {0, 0, 0, 0},
                         false, RenderColor{255, 255, 255, 90});
            return;
        }
        case ArtLook::kDoor:
            Door(c, e, w, h);
            return;
        case ArtLook::kValue:
            ValueChip(c, e, name, w, h);
            return;
        case ArtLook::kFigure:
            Figure(c, e, name, w, h);
            return;
        case ArtLook::kChest:
            Chest(c, e, w, h);
            return;
    }
}

std::optional<PngImage> PlaceholderArt::Paint(std::string_view name, int w, int h, bool emblem,
                                              const ArtTable& table) {
    const ArtEntry* e = table.Find(name);
    if (!e || w <= 0 || h <= 0) return std::nullopt;
    ArtCanvas canvas(w, h);
    Paint(*e, name, canvas, emblem);
    return canvas.Take();
}

bool PlaceholderArt::PaintRows(std::string_view name, PngImage& picture, int rowFrom, int rowTo, bool emblem,
                               const ArtTable& table) {
    const ArtEntry* e = table.Find(name);
    if (!e || picture.width <= 0 || picture.height <= 0) return false;
    // Each band runs the full list of drawing calls, with the canvas limited to its rows, so the
    // bands join into one picture.
    ArtCanvas canvas(picture, rowFrom, rowTo);
    Paint(*e, name, canvas, emblem);
    // This is known only after drawing, so false may come back with rows already written; a
    // missing entry returns before touching the picture.
    return !canvas.NeedsWhole();
}
