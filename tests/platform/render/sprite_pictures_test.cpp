// Sprites without a picture of their own are painted from their name: emoji pictures, family backgrounds,
// doors, value chips, paper-doll parts, or a plain shape; never their name as text.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "../toolkit/toolkit_fixture.h"
#include "platform/formats/resources.h"
#include "platform/render/art_table.h"
#include "platform/render/emoji_font.h"
#include "platform/render/sprite_art.h"
#include "platform/render/text_renderer.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// The view is therefore 10 units high and about 17.8 wide, and a sprite of 7 by 5 units covers 126
// by 90 pixels.
constexpr int kW = 320, kH = 180;  // 18 pixels per unit

// In pixels; x0 and y0 are inside the region, x1 and y1 are just past it.
struct Region {
    int x0, y0, x1, y1;
};

// The painter's pictures and the emoji font path are shared by the whole process, so each test
// starts with no painted pictures and leaves the default font behind.
class SpritePictures : public ToolkitScene {
protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, kW, kH));
        SpriteArt::Clear();
    }
    void TearDown() override {
        ToolkitScene::TearDown();
        PlatformRuntime::CloseDisplay();
        // The path goes back before the pictures are cleared, so nothing painted with a test's
        // missing font is left for later tests.
        EmojiFont::UsePath(EmojiFont::kDefaultPath);
        SpriteArt::Clear();
        Screen::width = 1280;
        Screen::height = 720;
    }
    // One sprite of `name`, `w` x `h` units at the centre, drawn on a black frame.
    PngImage Draw(const std::string& name, float w, float h, float scaleX = 1) {
        // Each call boots a new scene, so one test can draw several sprites and compare their
        // frames. A scaleX of -1 mirrors the sprite and keeps its size.
        Boot([name, w, h, scaleX] {
            auto* g = GameObject::Create("Art");
            g->transform.SetLocalScale({scaleX, 1, 1});
            auto* s = g->AddComponent<Sprite>();
            s->SetSprite("ui", name);
            s->size = {w, h};
        });
        return RenderDevice::ReadPixels().value_or(PngImage{});
    }
    // The pixels a centred sprite covers, less two on each side so that its edges don't count. For
    // 7 by 5 units that is x from 99 to 221 and y from 47 to 133. Nothing is clamped: the sprite
    // must fit the frame, as Colours reads without a bounds check.
    static Region Centred(float w, float h) {
        const int pw = static_cast<int>(w * 18), ph = static_cast<int>(h * 18);
        return {kW / 2 - pw / 2 + 2, kH / 2 - ph / 2 + 2, kW / 2 + pw / 2 - 2, kH / 2 + ph / 2 - 2};
    }
    // Packs each pixel as 0xRRGGBB and drops alpha, so the set's size is the number of distinct
    // colours in the region.
    static std::set<std::uint32_t> Colours(const PngImage& image, Region r) {
        std::set<std::uint32_t> out;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
                out.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
            }
        return out;
    }
};

// minColours is a floor that tells a painted picture from a plain shape, which has only a colour
// or two.
struct NameCase {
    const char* name;
    bool needsFont;
    std::size_t minColours;
};

// An animal, a background, an icon, both door halves, a value chip, a paper-doll part, and the pet field.
const NameCase kNames[] = {{"bear", true, 40},     {"bg_water", false, 40},    {"Coin", true, 40},
                           {"DoorLeft", false, 6}, {"LoadingRight", false, 6}, {"Power_7", false, 4},
                           {"capelli3", false, 3}, {"character_04", true, 20}};

TEST_F(SpritePictures, NamesInTheTableArePicturesOfTheirSizeAndNeverText) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        if (c.needsFont && !EmojiFont::Available()) {
            std::printf("[  SKIPPED ] %s needs the emoji font %s\n", c.name, EmojiFont::kDefaultPath);
            // Passes over this name only; GTEST_SKIP would end the test and leave the names that
            // need no font unchecked.
            continue;
        }
        const PngImage frame = Draw(c.name, 7, 5);
        ASSERT_EQ(frame.width, kW);
        EXPECT_GE(Colours(frame, Centred(7, 5)).size(), c.minColours);
        // Painted at the sprite's own size step, and without a single text drawn.
        const Picture* painted = SpriteArt::PictureFor(c.name, 7 * 18, 5 * 18);
        // Asserted because the size checks follow the pointer. They allow a fifth either way:
        // 100.8 to 151.2 pixels wide and 72 to 108 high.
        ASSERT_NE(painted, nullptr);
        EXPECT_NEAR(painted->Width(), 7 * 18, 7 * 18 * 0.2);
        EXPECT_NEAR(painted->Height(), 5 * 18, 5 * 18 * 0.2);
        EXPECT_EQ(TextRenderer::CachedCount(), 0u);
    }
}

TEST_F(SpritePictures, AnUnknownNameIsOnePlainShapeInTheColourOfItsName) {
    const PngImage frame = Draw("NoSuchSprite", 7, 5);
    EXPECT_EQ(SpriteArt::PictureFor("NoSuchSprite", 126, 90), nullptr);
    // The middle 60 by 40 pixels lie well inside the 126 by 90 shape, so its edges can't add a
    // colour.
    const std::set<std::uint32_t> inner =
        Colours(frame, Region{kW / 2 - 30, kH / 2 - 20, kW / 2 + 30, kH / 2 + 20});
    // An assertion, since reading the first element of an empty set would be undefined.
    ASSERT_EQ(inner.size(), 1u) << "a label or a pattern is on it";
    const RenderColor c = PlaceholderArt::For("ui", "NoSuchSprite").colour;
    EXPECT_EQ(*inner.begin(), static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b);
    EXPECT_EQ(TextRenderer::CachedCount(), 0u);
}

TEST_F(SpritePictures, AFlatBackdropIsAFillInTheColourTheSceneGivesIt) {
    Boot([] {
        auto* g = GameObject::Create("Backdrop");
        auto* s = g->AddComponent<Sprite>();
        s->SetSprite("ui", "Background");
        // At 720 by 360 pixels it overhangs the 320 by 180 frame on all sides, so the whole frame
        // must be one colour.
        s->size = {40, 20};
        s->color = {0.2f, 0.4f, 0.6f, 1};
    });
    const PngImage frame = RenderDevice::ReadPixels().value_or(PngImage{});
    EXPECT_EQ(SpriteArt::PictureFor("Background", 720, 360), nullptr) << "a flat colour is not painted";
    const std::set<std::uint32_t> all = Colours(frame, Region{0, 0, kW, kH});
    ASSERT_EQ(all.size(), 1u);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 33, 66 and 99 in hex.
    EXPECT_EQ(*all.begin(), 0x336699u);
}

TEST_F(SpritePictures, WithoutTheFontPicturesFallBackToShapes) {
    EmojiFont::UsePath("/nonexistent/emoji.ttf");
    EXPECT_FALSE(EmojiFont::Available());
    const PngImage frame = Draw("bear", 7, 5);
    // A round stand-in of a few colours, but something is drawn.
    const std::set<std::uint32_t> inner =
        Colours(frame, Region{kW / 2 - 10, kH / 2 - 10, kW / 2 + 10, kH / 2 + 10});
    // Zero is the black of the empty frame, so no pixel at the centre may be left undrawn.
    EXPECT_EQ(inner.count(0), 0u);
    EXPECT_LE(inner.size(), 2u);
    EXPECT_GE(Colours(Draw("bg_land", 7, 5), Centred(7, 5)).size(), 20u) << "the family's gradient stays";
}

TEST_F(SpritePictures, AFlippedPictureIsThePictureMirrored) {
    if (!EmojiFont::Available()) GTEST_SKIP() << "needs the emoji font " << EmojiFont::kDefaultPath;
    const PngImage plain = Draw("dolphin", 6, 6), flipped = Draw("dolphin", 6, 6, -1);
    const Region r = Centred(6, 6);
    double mirrored = 0, unchanged = 0;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            // Reflects the column about the middle of the frame: 108, the first in the region,
            // pairs with 211, the last.
            const int mx = kW - 1 - x;
            for (int k = 0; k < 3; ++k) {
                const int a = plain.rgba[(y * kW + x) * 4 + k];
                mirrored += std::abs(a - flipped.rgba[(y * kW + mx) * 4 + k]);
                unchanged += std::abs(a - flipped.rgba[(y * kW + x) * 4 + k]);
                ++n;
            }
        }
    // The means are per colour channel, out of 255. A small difference is allowed because the
    // mirrored drawing need not match to the byte; the second check shows that the picture is
    // lopsided enough for the first to mean something.
    EXPECT_LT(mirrored / n, 4.0);
    EXPECT_GT(unchanged / n, 10.0) << "the picture was not flipped at all";
}

TEST_F(SpritePictures, TextUnderAMirroredParentReadsTheRightWayRound) {
    auto shot = [this](float scaleX) {
        Boot([scaleX] {
            auto* figure = GameObject::Create("Figure");
            figure->transform.SetLocalScale({scaleX, 1, 1});
            // The label is a child of the figure, so it inherits the mirroring and has to undo it
            // when drawn.
            auto* label = GameObject::Create("Name", figure);
            label->AddComponent<TextMesh>()->text = "Kotril 12";
        });
        return RenderDevice::ReadPixels().value_or(PngImage{}).rgba;
    };
    const std::vector<std::uint8_t> plain = shot(1);
    EXPECT_NE(std::count(plain.begin(), plain.end(), 255), 0) << "no text was drawn";
    // Equal in every byte, so the label may be neither mirrored nor moved.
    EXPECT_EQ(shot(-1), plain);
}

// ---- the table ----

TEST(PictureTable, EveryLineIsReadAndNoGlyphIsALetter) {
    const ArtTable& table = ArtTable::Builtin();
    const std::string text = Resources::LoadText("art/pictures.txt").value_or("");
    std::size_t lines = 0;
    // Counts the lines that are neither empty nor comments, independently of the parser. A last
    // line without a newline ends at the end of the text, and the step past it stops the loop.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at && text[at] != '#') ++lines;
        at = end + 1;
    }
    // Text that fails to load counts as zero lines, which an empty table would match; this check
    // catches that.
    EXPECT_GT(lines, 100u);
    EXPECT_EQ(table.Size(), lines) << "a line was malformed or a name is there twice";
    for (const ArtEntry* e : table.Entries()) {
        SCOPED_TRACE(e->name);
        for (char32_t glyph : e->glyphs) {
            const unsigned g = glyph;
            // Letters, digits and the enclosed letter and number blocks would put writing on a picture.
            EXPECT_GE(g, 0x2000u);
            EXPECT_FALSE(g >= 0x2460 && g <= 0x24FF);
            EXPECT_FALSE(g >= 0x1F100 && g <= 0x1F1FF);
            // This block holds squared and circled East Asian characters, which are writing too.
            EXPECT_FALSE(g >= 0x1F200 && g <= 0x1F2FF);
            if (EmojiFont::Available()) {
                EXPECT_NE(EmojiFont::Glyph(glyph), nullptr) << std::hex << g;
            }
        }
        if (e->look == ArtLook::kDoor) {
            EXPECT_TRUE(e->part == "left" || e->part == "right");
        }
        if (e->look == ArtLook::kValue || e->look == ArtLook::kGlyph) {
            EXPECT_FALSE(e->glyphs.empty());
        }
        // A family must name another entry that is a background. The lookup is asserted first
        // because the next check follows its pointer.
        if (!e->family.empty()) {
            ASSERT_NE(table.Find(e->family), nullptr) << e->family;
            EXPECT_EQ(table.Find(e->family)->look, ArtLook::kBackground);
        }
    }
}

TEST(PictureTable, OwnLineFirstThenTheLongestPrefixAndBadLinesSkipped) {
    // Only the three Button lines are kept. The others have an unknown look, a glyph that isn't
    // hex, a colour of five digits and a star with no prefix; kept, that last one would match
    // every name, and the null cases below would fail.
    const ArtTable table = ArtTable::Parse(
        "# comment\n"
        "Button*;shape;colour=112233\n"
        "ButtonShop*;shape;glyph=1F6D2\n"
        "ButtonShopBig;glyph;glyph=1FA99\n"
        "broken;nosuchlook\n"
        "badglyph;glyph;glyph=XYZ\n"
        "badcolour;shape;colour=12345\n"
        "*;glyph;glyph=1F43B\n");
    EXPECT_EQ(table.Size(), 3u);
    struct Case {
        const char* name;
        const char* found;  // null: none
    };
    // ButtonShop2 fits both prefixes and takes the longer one, while Butto is a letter short of
    // either. An entry's name is stored without its star.
    const Case cases[] = {{"ButtonShopBig", "ButtonShopBig"},
                          {"ButtonShop2", "ButtonShop"},
                          {"ButtonX", "Button"},
                          {"Butto", nullptr},
                          {"broken", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtEntry* e = table.Find(c.name);
        if (!c.found) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->name, c.found);
        }
    }
    // The colour 112233 splits into 11, 22 and 33 in hex, and ButtonX reaches it through the
    // prefix.
    EXPECT_EQ(table.Find("ButtonX")->colours.at(0).b, 0x33);
    // Both digits are read as one number; a name without digits gives -1, which can't be mistaken
    // for a number in a name.
    EXPECT_EQ(ArtTable::NumberIn("capelli11"), 11);
    EXPECT_EQ(ArtTable::NumberIn("Power_5"), 5);
    EXPECT_EQ(ArtTable::NumberIn("Panel"), -1);
}

}  // namespace
