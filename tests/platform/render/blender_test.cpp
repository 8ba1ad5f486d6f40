// Every vector form of the blender gives exactly the scalar form's pixels, and the scalar form gives the
// software renderer's (checked through the device in render_device_test).
#include "platform/render/blender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kW = 53, kH = 21;  // odd sizes: every loop has a tail

std::vector<std::uint32_t> Noise(int n, std::uint32_t seed) {
    std::vector<std::uint32_t> px(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& p : px) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        p = x;
    }
    return px;
}

// Source rows with runs of wholly clear and wholly opaque pixels among mixed ones, so the skipping and
// storing shortcuts are taken and left in one row.
std::vector<std::uint32_t> Art(int w, int h) {
    auto px = Noise(w * h, 7);
    for (int i = 0; i < w * h; ++i) {
        const int run = (i % w) / 9;
        if (run % 3 == 0) px[i] &= 0x00FFFFFFu;
        if (run % 3 == 1) px[i] |= 0xFF000000u;
    }
    return px;
}

// A fixed run of turned copies and fills over one view, folded into a checksum.
std::uint64_t TurnedChecksum() {
    auto view = Noise(kW * kH, 11);
    std::uint32_t x = 2463534242u;
    const auto next = [&x](int n) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        return static_cast<int>(x % static_cast<std::uint32_t>(n));
    };
    std::uint64_t sum = 1469598103934665603ull;
    for (int i = 0; i < 200; ++i) {
        const int w = 1 + next(40), h = 1 + next(30);
        const auto art = Art(w, h);
        Blender::Turn turn;
        turn.w = 0.5f + next(600) / 10.0f, turn.h = 0.5f + next(300) / 10.0f;
        turn.x = next(700) / 10.0f - 10, turn.y = next(300) / 10.0f - 5;
        turn.pivotX = turn.x + turn.w / 2 + next(3) - 1, turn.pivotY = turn.y + turn.h / 2;
        turn.degrees = next(4) == 0 ? 90.0f * next(5) : next(72000) / 100.0f - 360;
        turn.flipX = next(2) == 1, turn.flipY = next(2) == 1;
        const RenderColor tint{static_cast<std::uint8_t>(next(256)), static_cast<std::uint8_t>(next(256)),
                               static_cast<std::uint8_t>(next(256)),
                               static_cast<std::uint8_t>(next(2) ? 255 : next(256))};
        const PixelRect clip = next(3) == 0 ? PixelRect{next(20), next(8), 10 + next(30), 5 + next(15)}
                                            : PixelRect{0, 0, kW, kH};
        const PixelView v{view.data(), kW, kH, kW};
        if (next(5) == 0)
            Blender::FillTurned(v, clip, turn, tint);
        else
            Blender::CopyTurned(v, clip, art.data(), w, w, h, turn, tint);
        for (std::uint32_t p : view) sum = (sum ^ p) * 1099511628211ull;
    }
    return sum;
}

const Blender::Level kVectorLevels[] = {Blender::Level::kSse2, Blender::Level::kAvx2};

class BlenderLevels : public ::testing::Test {
protected:
    void TearDown() override { Blender::Use(Blender::Best()); }
    // The same drawing at the scalar level and at `level`.
    // The same drawing at the scalar level and at `level`; true when it changed the view.
    template <typename Draw>
    bool ExpectSame(Blender::Level level, Draw draw) {
        const auto before = Noise(kW * kH, 3);
        auto expected = before, ours = before;
        Blender::Use(Blender::Level::kScalar);
        draw(PixelView{expected.data(), kW, kH, kW});
        Blender::Use(level);
        draw(PixelView{ours.data(), kW, kH, kW});
        EXPECT_EQ(ours, expected);
        return expected != before;
    }
};

TEST_F(BlenderLevels, FillsMatchTheScalarForm) {
    struct Case {
        PixelRect rect, clip;
        RenderColor colour;
    };
    const Case cases[] = {
        {{0, 0, kW, kH}, {0, 0, kW, kH}, {10, 200, 30, 255}},
        {{3, 2, 40, 11}, {0, 0, kW, kH}, {90, 40, 220, 128}},
        {{-5, -4, 30, 30}, {0, 0, kW, kH}, {255, 255, 255, 1}},
        {{1, 1, 60, 30}, {7, 3, 17, 9}, {0, 0, 0, 254}},
        {{20, 5, 1, 1}, {0, 0, kW, kH}, {200, 100, 50, 77}},
    };
    for (Blender::Level level : kVectorLevels)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << int(level) << " alpha " << int(c.colour.a)
                                            << " at " << c.rect.x << "," << c.rect.y);
            ExpectSame(level, [&](PixelView v) { Blender::Fill(v, c.rect, c.clip, c.colour); });
        }
}

TEST_F(BlenderLevels, CopiesMatchTheScalarForm) {
    struct Case {
        int x, y, w, h;
        PixelRect clip;
        RenderColor tint;
    };
    const Case cases[] = {
        {0, 0, kW, kH, {0, 0, kW, kH}, {255, 255, 255, 255}},
        {5, 3, 37, 12, {0, 0, kW, kH}, {255, 255, 255, 255}},
        {-9, -2, 45, 19, {0, 0, kW, kH}, {255, 255, 255, 128}},
        {2, 1, 50, 20, {6, 4, 19, 7}, {200, 100, 50, 255}},
        {30, 10, 40, 20, {0, 0, kW, kH}, {20, 240, 120, 77}},
        {1, 0, 3, 5, {0, 0, kW, kH}, {0, 0, 0, 1}},
        // The shortcuts for wholly opaque source groups: a shadow, a faded card, a whole-alpha tint.
        {4, 2, 46, 15, {0, 0, kW, kH}, {0, 0, 0, 128}},
        {0, 1, 51, 17, {0, 0, kW, kH}, {255, 255, 255, 115}},
        {3, 0, 49, 21, {0, 0, kW, kH}, {51, 64, 89, 255}},
    };
    for (Blender::Level level : kVectorLevels)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << int(level) << " at " << c.x << "," << c.y
                                            << " tint alpha " << int(c.tint.a));
            const auto src = Art(c.w, c.h);
            ExpectSame(level, [&](PixelView v) {
                Blender::Copy(v, c.x, c.y, c.clip, src.data(), c.w, c.w, c.h, c.tint);
            });
        }
}

// Every pair of source and target value in one channel, with every alpha, at each level: the rounding of
// the vector forms cannot drift on some value the tables above miss.
TEST_F(BlenderLevels, EveryAlphaAndChannelValueBlendsAlike) {
    const RenderColor tints[] = {{255, 255, 255, 255}, {255, 255, 255, 200}, {128, 64, 255, 255},
                                 {0, 0, 0, 128},       {0, 0, 0, 255},       {200, 100, 50, 77}};
    std::vector<std::uint32_t> src(256 * 256), dst(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) {
            const auto i = static_cast<std::size_t>(a * 256 + v);
            src[i] = std::uint32_t(a) << 24 | std::uint32_t(v) << 16 | std::uint32_t(255 - v) << 8 | (v ^ a);
            dst[i] = std::uint32_t((v * 7) & 255) << 24 | std::uint32_t(a) << 16 | std::uint32_t(v) << 8 | a;
        }
    for (Blender::Level level : kVectorLevels)
        for (const RenderColor& t : tints) {
            auto expected = dst, ours = dst;
            Blender::CopyRow(Blender::Level::kScalar, expected.data(), src.data(), 256 * 256, t);
            Blender::CopyRow(level, ours.data(), src.data(), 256 * 256, t);
            EXPECT_EQ(ours, expected) << "level " << int(level) << " tint " << int(t.r) << "," << int(t.a);
        }
    for (Blender::Level level : kVectorLevels)
        for (int a = 1; a < 255; a += 3) {
            const RenderColor c{std::uint8_t(a), std::uint8_t(255 - a), 77, std::uint8_t(a)};
            auto expected = dst, ours = dst;
            Blender::FillRow(Blender::Level::kScalar, expected.data(), 256 * 256, c);
            Blender::FillRow(level, ours.data(), 256 * 256, c);
            EXPECT_EQ(ours, expected) << "level " << int(level) << " alpha " << a;
        }
}

// Turned copies: the vector levels solve eight rows at once and gather eight pixels at a time, the scalar
// level one row and one pixel at a time into a row buffer.
TEST_F(BlenderLevels, TurnedCopiesAndFillsMatchTheScalarForm) {
    struct Case {
        int srcW, srcH;
        Blender::Turn turn;
        PixelRect clip;
        RenderColor tint;
        bool shows = true;
    };
    const PixelRect all{0, 0, kW, kH};
    const RenderColor white{255, 255, 255, 255};
    const Case cases[] = {
        // Straight, half and whole turns, whose rows lie exactly on pixel edges.
        {17, 9, {10, 4, 17, 9, 18.5f, 8.5f, 0}, all, white},
        {17, 9, {10, 4, 17, 9, 18.5f, 8.5f, 90}, all, white},
        {17, 9, {10, 4, 17, 9, 18.5f, 8.5f, 180}, all, {200, 100, 50, 255}},
        {17, 9, {10, 4, 17, 9, 18.5f, 8.5f, -270}, all, white},
        // Near a quarter turn a row's source steps are nearly still; a tiny turn is nearly straight.
        {23, 15, {8.3f, 2.7f, 30, 14, 23, 9.7f, 89.99f}, all, white},
        {23, 15, {8.3f, 2.7f, 30, 14, 23, 9.7f, 90.02f, true}, all, {90, 200, 30, 128}},
        {23, 15, {6.6f, 3.1f, 40, 15, 26, 10, 0.001f}, all, white},
        {23, 15, {6.6f, 3.1f, 40, 15, 26, 10, -0.0004f, false, true}, all, {255, 255, 255, 77}},
        // Stretched, shrunk and mirrored, about the centre and about a far pivot.
        {31, 11, {4.5f, 1.25f, 44, 19, 26.5f, 10.75f, 33}, all, white},
        {31, 11, {4.5f, 1.25f, 44, 19, 0, 0, 33, true, true}, all, {0, 0, 0, 128}},
        {64, 48, {12, 3, 21, 15, 22.5f, 10.5f, 200}, all, {51, 64, 89, 255}},
        {13, 7, {15, 2, 13, 7, 30, 12, -61.5f, true}, all, white},
        // Cut by the clip and by the view's edges, and wholly off the view.
        {29, 21, {2, -3, 35, 27, 19.5f, 10.5f, 47}, {9, 4, 23, 11}, white},
        {29, 21, {-12, -9, 50, 40, 13, 11, 125}, all, {255, 255, 255, 200}},
        {29, 21, {30, 6, 40, 30, 50, 21, -17}, {0, 0, kW, 14}, {20, 240, 120, 255}},
        {29, 21, {90, 40, 20, 20, 100, 50, 45}, all, white, false},
        // A one-pixel picture, an odd narrow one, and one too wide for the gather's 32-bit lanes.
        {1, 1, {11, 3, 25, 13, 23.5f, 9.5f, 30}, all, {128, 64, 255, 255}},
        {3, 37, {20, 1, 9, 19, 24.5f, 10.5f, 71}, all, white},
        {40000, 3, {2, 5, 48, 9, 26, 9.5f, 7}, all, white},
        {40000, 3, {2, 5, 48, 9, 26, 9.5f, 172, true}, all, {255, 255, 255, 99}},
    };
    for (Blender::Level level : kVectorLevels)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "level " << int(level) << " picture " << c.srcW << "x" << c.srcH << " turned "
                         << c.turn.degrees << " at " << c.turn.x << "," << c.turn.y);
            // Rows of a picture inside a wider one, from its first opaque column on.
            const int pitch = c.srcW + 9;
            const auto art = Art(pitch, c.srcH);
            const std::uint32_t* src = art.data() + 9;
            EXPECT_EQ(ExpectSame(level,
                                 [&](PixelView v) {
                                     Blender::CopyTurned(v, c.clip, src, pitch, c.srcW, c.srcH, c.turn,
                                                         c.tint);
                                 }),
                      c.shows);
            EXPECT_EQ(ExpectSame(level, [&](PixelView v) { Blender::FillTurned(v, c.clip, c.turn, c.tint); }),
                      c.shows);
        }
}

// A sweep of turns and sub-pixel places: the rounding of the rows' ends and of the source steps cannot
// drift at some angle the table above misses.
TEST_F(BlenderLevels, TurnedCopiesMatchAtEveryAngle) {
    const auto art = Art(37, 26);
    for (Blender::Level level : kVectorLevels)
        for (int step = 0; step < 100; ++step) {
            const float degrees = -180.0f + step * 3.61f;
            const float shift = static_cast<float>(step % 7) / 7.0f;
            const Blender::Turn turn{3.5f + shift, 1.0f - shift,  46,           19, 26.25f, 10.5f,
                                     degrees,      step % 2 == 1, step % 3 == 1};
            SCOPED_TRACE(testing::Message() << "level " << int(level) << " turned " << degrees);
            ExpectSame(level, [&](PixelView v) {
                Blender::CopyTurned(v, {0, 0, kW, kH}, art.data(), 37, 37, 26, turn, {255, 255, 255, 255});
            });
        }
}

// The turned drawings' pixels as the row-buffer loop gave them before the loops went wide: the steps and
// rounding that every level shares (the 16.16 rounding, the row solving) are pinned too.
TEST_F(BlenderLevels, TurnedDrawingsKeepTheirPixels) {
    for (Blender::Level level : {Blender::Level::kScalar, Blender::Level::kSse2, Blender::Level::kAvx2}) {
        Blender::Use(level);
        EXPECT_EQ(TurnedChecksum(), 0x3ada11ed50969547u) << "level " << int(level);
    }
}

TEST_F(BlenderLevels, NothingOutsideTheClipOrTheViewChanges) {
    const auto src = Art(kW, kH);
    auto px = Noise(kW * kH, 5);
    const auto before = px;
    const PixelRect clip{10, 5, 20, 8};
    for (Blender::Level level : {Blender::Level::kScalar, Blender::Level::kSse2, Blender::Level::kAvx2}) {
        Blender::Use(level);
        Blender::Copy(PixelView{px.data(), kW, kH, kW}, -3, -1, clip, src.data(), kW, kW, kH,
                      {255, 255, 255, 255});
        Blender::Fill(PixelView{px.data(), kW, kH, kW}, {-40, -40, 400, 400}, clip, {1, 2, 3, 100});
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= 10 && x < 30 && y >= 5 && y < 13;
                if (!inside) {
                    ASSERT_EQ(px[y * kW + x], before[y * kW + x]) << x << "," << y;
                }
            }
    }
    EXPECT_NE(px, before);
}

}  // namespace
