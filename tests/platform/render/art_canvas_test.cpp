// The painting canvas gives the same bytes at every level, and the pictures it gave before its loops were
// vectorised: a fixed programme of every operation is pinned by its checksum, and every picture of the
// table is painted at the scalar and the vector level alike.
#include "platform/render/art_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/art_table.h"
#include "platform/render/blender.h"
#include "platform/render/placeholder_art.h"

namespace {

std::uint64_t Fold(std::uint64_t sum, const PngImage& image) {
    for (std::uint8_t b : image.rgba) sum = (sum ^ b) * 1099511628211ull;
    return sum;
}

// A glyph-like picture: a soft disc of changing colour on clear, with odd sides.
PngImage Picture(int w, int h) {
    PngImage p;
    p.width = w, p.height = h;
    p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            const int dx = 2 * x - w, dy = 2 * y - h, r2 = dx * dx + dy * dy, edge = w * h;
            px[0] = static_cast<std::uint8_t>(x * 255 / w);
            px[1] = static_cast<std::uint8_t>(y * 255 / h);
            px[2] = static_cast<std::uint8_t>((x * y) & 255);
            px[3] = static_cast<std::uint8_t>(r2 >= edge ? 0 : 255 - r2 * 255 / edge);
        }
    return p;
}

// Every canvas operation, at fractional places, sizes and alphas, over what the ones before it left.
std::uint64_t Programme() {
    std::uint64_t sum = 1469598103934665603ull;
    const PngImage glyph = Picture(37, 29);
    for (int round = 0; round < 3; ++round) {
        const float k = 1 + round * 0.37f;
        ArtCanvas c(61 + round * 40, 47 + round * 23);
        const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
        if (round != 1) c.Gradient({200, 40, 90, 255}, {10, 90, 220, static_cast<std::uint8_t>(120 + round)});
        c.Fill(ShapeKind::kRect, 2.3f * k, 3.7f, w * 0.61f, h * 0.33f, {30, 200, 80, 170});
        c.Fill(ShapeKind::kRect, -4.5f, h * 0.5f, w + 9, 3.25f, {250, 250, 10, 255});
        c.Fill(ShapeKind::kRounded, w * 0.1f, h * 0.2f, w * 0.7f, h * 0.55f, {90, 10, 160, 230});
        c.Fill(ShapeKind::kRounded, w * 0.3f, h * 0.1f, w * 0.2f, h * 0.7f, {5, 5, 5, 255}, 2.5f * k);
        c.Fill(ShapeKind::kDiamond, w * 0.05f, -h * 0.1f, w * 0.45f, h * 0.6f, {255, 128, 0, 200});
        c.Fill(ShapeKind::kCircle, w * 0.55f, h * 0.45f, w * 0.4f, h * 0.5f, {20, 240, 240, 99});
        c.Ellipse(w * 0.8f, h * 0.2f, 7.3f * k, 4.1f, {240, 20, 20, 255});
        c.Ring(w * 0.4f, h * 0.6f, 9.2f * k, 2.6f, {200, 170, 60, 255});
        c.Ring(w * 0.7f, h * 0.7f, 4.4f, 1.1f, {50, 170, 255, 140});
        c.Glow(w * 0.3f, h * 0.25f, std::max(w, h) * 0.6f, {255, 255, 255, 50});
        c.Blit(glyph, 3.1f, 2.2f, w * 0.9f, h * 0.8f);                                    // enlarged
        c.Blit(glyph, w * 0.5f, h * 0.4f, 11.3f, 9.7f, 0.6f, {0, 0, 0, 0}, true);         // shrunk, mirrored
        c.Blit(glyph, -6.5f, h * 0.6f, 20.5f * k, 31.f, 1, {30, 200, 90, 180});           // tinted, cut
        c.Blit(glyph, w * 0.2f, h * 0.1f, 5.2f, 4.9f, 0.3f, {255, 255, 255, 255}, true);  // far shrunk
        c.Number(-4071 + round * 1234, w * 0.5f, h * 0.5f, h * 0.4f, {255, 255, 255, 255});
        sum = Fold(sum, c.Image());
    }
    return sum;
}

class ArtCanvasLevels : public ::testing::Test {
protected:
    void TearDown() override { Blender::Use(Blender::Best()); }
};

TEST_F(ArtCanvasLevels, EveryOperationPaintsThePinnedBytesAtEveryLevel) {
    for (const Blender::Level level :
         {Blender::Level::kScalar, Blender::Level::kSse2, Blender::Level::kAvx2}) {
        Blender::Use(level);
        EXPECT_EQ(Programme(), 0x3e30fe74681b062cu) << "level " << static_cast<int>(level);
    }
}

TEST_F(ArtCanvasLevels, EveryPictureOfTheTableIsTheSameAtEveryLevel) {
    // Emoji pictures too, from the installed font (their checksum would follow the font, the comparison
    // does not); a size that shrinks the glyphs and one that enlarges them.
    for (const ArtEntry* entry : ArtTable::Builtin().Entries()) {
        std::string name = entry->name;
        if (!name.empty() && name.back() == '*') name.back() = '7';  // a numbered name of the prefix
        for (const auto& [w, h] : {std::pair{54, 27}, std::pair{181, 256}}) {
            SCOPED_TRACE(name + " " + std::to_string(w) + "x" + std::to_string(h));
            Blender::Use(Blender::Level::kScalar);
            const auto scalar = PlaceholderArt::Paint(name, w, h);
            Blender::Use(Blender::Best());
            const auto best = PlaceholderArt::Paint(name, w, h);
            ASSERT_EQ(scalar.has_value(), best.has_value());
            if (scalar) {
                EXPECT_TRUE(scalar->rgba == best->rgba);
            }
        }
    }
}

// Large pictures are painted a few rows per helper thread: each part of rows paints the bytes the whole
// picture has there, and a picture whose rows cannot be painted apart says so.
TEST(ArtCanvasRows, EveryPictureOfTheTablePaintedInPartsIsThePictureWhole) {
    int inParts = 0, entries = 0;
    for (const ArtEntry* entry : ArtTable::Builtin().Entries()) {
        std::string name = entry->name;
        if (!name.empty() && name.back() == '*') name.back() = '7';
        for (const auto& [w, h, parts] : {std::tuple{181, 256, 3}, std::tuple{64, 37, 5}}) {
            SCOPED_TRACE(name + " " + std::to_string(w) + "x" + std::to_string(h));
            const auto whole = PlaceholderArt::Paint(name, w, h);
            PngImage rows;
            rows.width = w, rows.height = h;
            rows.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
            bool apart = true;
            // Last part first: no part leans on another having been painted.
            for (int k = parts; k-- > 0;)
                apart = PlaceholderArt::PaintRows(name, rows, h * k / parts, h * (k + 1) / parts) && apart;
            if (!whole) {
                EXPECT_FALSE(apart) << "no picture, no rows";
                continue;
            }
            if (!apart) continue;
            ++inParts;
            EXPECT_TRUE(rows.rgba == whole->rgba);
        }
        ++entries;
    }
    EXPECT_GT(inParts, entries) << "most pictures are painted in parts";
}

}  // namespace
