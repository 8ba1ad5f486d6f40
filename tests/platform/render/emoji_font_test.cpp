// Glyphs of the emoji font drawn on several threads at once are the glyphs drawn one at a time, each drawn
// once, with no more faces of the font open than threads drew together.
#include "platform/render/emoji_font.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/engine/workers.h"

namespace {

class EmojiGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        _helpers = Workers::Count();
        EmojiFont::UsePath(EmojiFont::kDefaultPath);
        if (!EmojiFont::Available()) GTEST_SKIP() << "needs the emoji font " << EmojiFont::kDefaultPath;
    }
    void TearDown() override {
        EmojiFont::UsePath(EmojiFont::kDefaultPath);
        Workers::Use(_helpers);
    }

private:
    int _helpers = 0;
};

// The pixels of each glyph, or nothing where the font has none.
std::vector<std::optional<PngImage>> Copies(const std::vector<const PngImage*>& glyphs) {
    std::vector<std::optional<PngImage>> out;
    for (const PngImage* g : glyphs) out.push_back(g ? std::optional<PngImage>(*g) : std::nullopt);
    return out;
}

TEST_F(EmojiGlyphs, AGlyphAskedByManyThreadsAtOnceIsDrawnOnce) {
    Workers::Use(3);
    const std::size_t rendersBefore = EmojiFont::Renders();
    std::vector<const PngImage*> glyphs(8);
    Workers::ForEach(8, [&](int i) { glyphs[static_cast<std::size_t>(i)] = EmojiFont::Glyph(0x1F333); });
    EXPECT_EQ(EmojiFont::Renders() - rendersBefore, 1u);
    ASSERT_NE(glyphs[0], nullptr);
    for (const PngImage* g : glyphs) EXPECT_EQ(g, glyphs[0]);
}

TEST_F(EmojiGlyphs, GlyphsDrawnSideBySideAreTheGlyphsDrawnOneByOne) {
    // Eight pictures, one of them asked three times, and a code point the font does not have.
    const std::vector<char32_t> points = {0x1F300, 0x1F30A, 0x1F31F, 0x1F333, 0x1F300, 0x1F35E,
                                          0x1F381, 0x1F392, 0x0041,  0x1F3A3, 0x1F300, 0x1F3A9};
    constexpr std::size_t kDrawable = 9;
    constexpr int kHelpers = 3;
    Workers::Use(kHelpers);
    const std::size_t rendersBefore = EmojiFont::Renders();
    std::vector<const PngImage*> glyphs(points.size());
    Workers::ForEach(static_cast<int>(points.size()),
                     [&](int i) { glyphs[static_cast<std::size_t>(i)] = EmojiFont::Glyph(points[i]); });
    EXPECT_EQ(EmojiFont::Renders() - rendersBefore, kDrawable);
    EXPECT_GE(EmojiFont::Faces(), 1u);
    EXPECT_LE(EmojiFont::Faces(), static_cast<std::size_t>(kHelpers + 1));
    EXPECT_EQ(glyphs[4], glyphs[0]);
    EXPECT_EQ(glyphs[10], glyphs[0]);
    const std::vector<std::optional<PngImage>> sideBySide = Copies(glyphs);

    EmojiFont::UsePath(EmojiFont::kDefaultPath);  // nothing kept, every face closed
    EXPECT_EQ(EmojiFont::Faces(), 0u);
    Workers::Use(0);
    for (std::size_t i = 0; i < points.size(); ++i) glyphs[i] = EmojiFont::Glyph(points[i]);
    EXPECT_EQ(EmojiFont::Faces(), 1u);
    const std::vector<std::optional<PngImage>> oneByOne = Copies(glyphs);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(sideBySide[i].has_value(), oneByOne[i].has_value());
        if (!oneByOne[i]) continue;
        EXPECT_GT(oneByOne[i]->width, 0);
        EXPECT_EQ(sideBySide[i]->width, oneByOne[i]->width);
        EXPECT_EQ(sideBySide[i]->height, oneByOne[i]->height);
        EXPECT_TRUE(sideBySide[i]->rgba == oneByOne[i]->rgba);
    }
    EXPECT_FALSE(oneByOne[8].has_value());
}

}  // namespace
