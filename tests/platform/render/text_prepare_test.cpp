// The texts of a frame set side by side on the helper threads, before its drawing asks for them, are the
// texts set one at a time: the same sizes and the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/workers.h"
#include "platform/render/render_device.h"
#include "platform/render/text_renderer.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

struct Set {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class TextPrepare : public ::testing::Test {
protected:
    void SetUp() override {
        _helpers = Workers::Count();
        ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, 320, 180));
        TextRenderer::Clear();
    }
    void TearDown() override {
        TextRenderer::Clear();
        PlatformRuntime::CloseDisplay();
        Workers::Use(_helpers);
    }
    static std::vector<Set> GetAll(const std::vector<TextRenderer::Request>& texts) {
        std::vector<Set> out;
        for (const TextRenderer::Request& r : texts) {
            const TextRenderer::Block b = TextRenderer::Get(r.text, r.pixelSize, r.align, r.wrapWidth);
            Set s{b.width, b.height, {}};
            if (const std::vector<std::uint32_t>* kept = RenderDevice::KeptPixels(b.texture))
                s.pixels = *kept;
            out.push_back(std::move(s));
        }
        return out;
    }

private:
    int _helpers = 0;
};

TEST_F(TextPrepare, TextsSetSideBySideAreTheTextsSetOneByOne) {
    // Three sizes (a part each), one with many texts; alignments, a wrap width, lines, letters beyond
    // ASCII, a text asked twice and an empty one.
    const std::vector<TextRenderer::Request> texts = {
        {"Play", 24, TextAlign::kCenter, 0},
        {"Shop", 24, TextAlign::kCenter, 0},
        {"Deck", 24, TextAlign::kLeft, 0},
        {"Dungeon", 24, TextAlign::kRight, 0},
        {"Leaderboard", 24, TextAlign::kCenter, 0},
        {"Caffè e pizzería", 24, TextAlign::kCenter, 0},
        {"Play", 24, TextAlign::kCenter, 0},
        {"A long line that wraps at the width it is given", 18, TextAlign::kLeft, 120},
        {"A long line that wraps at the width it is given", 18, TextAlign::kRight, 120},
        {"Two\nlines", 40, TextAlign::kCenter, 0},
        {"", 24, TextAlign::kCenter, 0},
    };
    Workers::Use(3);
    TextRenderer::Prepare(texts);
    EXPECT_EQ(TextRenderer::CachedCount(), 9u) << "every text not empty set once, before it is asked for";
    const std::vector<Set> ahead = GetAll(texts);
    EXPECT_EQ(TextRenderer::CachedCount(), 9u);

    TextRenderer::Clear();
    Workers::Use(0);
    const std::vector<Set> alone = GetAll(texts);
    ASSERT_EQ(ahead.size(), alone.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].text);
        EXPECT_EQ(ahead[i].width, alone[i].width);
        EXPECT_EQ(ahead[i].height, alone[i].height);
        EXPECT_TRUE(ahead[i].pixels == alone[i].pixels);
        EXPECT_EQ(alone[i].pixels.empty(), texts[i].text.empty());
    }
}

}  // namespace
