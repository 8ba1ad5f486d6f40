// The device's own drawing takes shortcuts (kept stretched copies, plain stores for opaque fills); each must
// give exactly the pixels SDL's own drawing gives, headless and in a window without a graphics device alike,
// and such a window shows exactly the frame drawn.
#include "platform/render/render_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/render/blender.h"
#include "platform/render/scaled_copies.h"
#include "platform/render/screen.h"

namespace {

constexpr int kW = 160, kH = 100;

// Headless (false) or in a window where SDL offers only its software renderer (true).
class RenderDeviceDrawing : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        RenderDevice::Options options;
        options.width = kW;
        options.height = kH;
        options.headless = !GetParam();
        // The tests' dummy video driver has no accelerated renderer; this keeps it so on any other.
        if (GetParam()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ASSERT_TRUE(RenderDevice::Open(options));
        ASSERT_TRUE(RenderDevice::DrawsOwnFrame());
        r = RenderDevice::Native();
        // A background that is not flat, so blending shows.
        std::vector<std::uint32_t> px(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                px[y * kW + x] = 0xFF000000u | static_cast<std::uint32_t>((x * 7) & 255) << 16 |
                                 static_cast<std::uint32_t>((y * 5) & 255) << 8 | ((x + y) & 255);
        back = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        SDL_UpdateTexture(back, nullptr, px.data(), kW * 4);
    }
    void TearDown() override {
        RenderDevice::DestroyTexture(back);
        RenderDevice::Close();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        Screen::width = 1280;
        Screen::height = 720;
    }
    // A texture with a gradient in colour and alpha.
    SDL_Texture* Art(Uint32 format, int w, int h, int seed) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i) {
            px[i * 4 + 0] = static_cast<std::uint8_t>(i * 3 + seed);
            px[i * 4 + 1] = static_cast<std::uint8_t>(i / w * 9 + seed * 5);
            px[i * 4 + 2] = static_cast<std::uint8_t>(i % w * 11);
            px[i * 4 + 3] = static_cast<std::uint8_t>((i % w) * 255 / w);
        }
        SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    void Background(const SDL_Rect* clip) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, back, nullptr, nullptr);
        SDL_RenderSetClipRect(r, clip);
    }
    std::vector<std::uint8_t> Frame() {
        auto image = RenderDevice::ReadPixels();
        return image ? image->rgba : std::vector<std::uint8_t>{};
    }
    // SDL's own copy, with no kept image (of the texture SDL draws for a stand-in).
    void SdlCopy(SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst, RenderColor c) {
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
        SDL_RenderCopyF(r, RenderDevice::SdlTexture(t), &src, &dst);
    }
    // Our turned drawing against SDL's triangles: only a ring of edge pixels may differ much (by default a
    // twelfth of what is drawn).
    static void ExpectLooksAlike(const std::vector<std::uint8_t>& ours, const std::vector<std::uint8_t>& sdl,
                                 const std::vector<std::uint8_t>& plain, int mostFar = -1) {
        ASSERT_EQ(ours.size(), sdl.size());
        int drawn = 0, far = 0;
        for (std::size_t i = 0; i < ours.size(); i += 4) {
            int most = 0;
            for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int(ours[i + k]) - int(sdl[i + k])));
            if (sdl[i] != plain[i] || sdl[i + 1] != plain[i + 1] || sdl[i + 2] != plain[i + 2]) ++drawn;
            if (most > 24) ++far;
        }
        ASSERT_GT(drawn, 300);
        EXPECT_LE(far, mostFar >= 0 ? mostFar : drawn / 12) << "drawn " << drawn;
    }
    SDL_Renderer* r = nullptr;
    SDL_Texture* back = nullptr;
};

TEST_P(RenderDeviceDrawing, StretchedCopiesMatchSdlStretchingPixelForPixel) {
    struct Case {
        Uint32 format;
        SDL_Rect src;
        SDL_FRect dst;
        RenderColor tint;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {0, 0, 32, 24}, {10.6f, 5.3f, 70.8f, 41.2f}, {255, 255, 255, 255}},
        {SDL_PIXELFORMAT_ARGB8888, {4, 2, 20, 18}, {30, 20, 13.5f, 60.9f}, {200, 90, 30, 140}},
        {SDL_PIXELFORMAT_ABGR8888, {0, 0, 32, 24}, {3, 7, 120.2f, 80.7f}, {255, 255, 255, 255}},
        {SDL_PIXELFORMAT_ABGR8888, {8, 0, 16, 24}, {50, 10, 22, 30}, {20, 240, 120, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dst " << c.dst.x << "," << c.dst.y << " " << c.dst.w << "x" << c.dst.h);
        SDL_Texture* t = Art(c.format, 32, 24, 3);
        for (int twice = 0; twice < 2; ++twice) {  // the second draw uses the kept copy
            Background(nullptr);
            RenderDevice::DrawQuad(t, c.src, c.dst, {0, 0}, 0, c.tint);
            const auto ours = Frame();
            Background(nullptr);
            SdlCopy(t, c.src, c.dst, c.tint);
            const auto sdl = Frame();
            ASSERT_FALSE(ours.empty());
            EXPECT_TRUE(ours == sdl);
            // Our own loops blend the kept copy.
            EXPECT_TRUE(RenderDevice::HasPixels(
                ScaledCopies::Get(r, t, c.src, static_cast<int>(c.dst.w), static_cast<int>(c.dst.h))));
        }
        RenderDevice::DestroyTexture(t);
    }
}

// A copy cut by the clip or the screen edge is the whole stretched picture, trimmed: inside the cut the
// pixels of SDL's uncut stretch (drawn on a surface large enough to hold it), outside the background.
TEST_P(RenderDeviceDrawing, CutStretchedCopiesAreTheWholeStretchTrimmed) {
    struct Case {
        Uint32 format;
        SDL_FRect dst;
        RenderColor tint;
        bool clip;
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {10, 10, 90, 60}, {255, 255, 255, 255}, true},
        {SDL_PIXELFORMAT_ABGR8888, {25.7f, 3.2f, 41.5f, 70.3f}, {90, 200, 40, 180}, true},
        {SDL_PIXELFORMAT_ABGR8888, {120, 70, 90, 60}, {255, 128, 255, 200}, false},
        {SDL_PIXELFORMAT_ARGB8888, {-30, -12, 80.2f, 50.1f}, {255, 255, 255, 255}, false},
    };
    const SDL_Rect clip{20, 15, 60, 40};
    const SDL_Rect src{0, 0, 32, 24};
    constexpr int kPad = 64;  // room on every side of the screen for the uncut reference
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dst " << c.dst.x << "," << c.dst.y << " " << c.dst.w << "x" << c.dst.h);
        SDL_Texture* t = Art(c.format, 32, 24, 3);
        // The reference: the background and SDL's uncut stretch on a larger target.
        SDL_Texture* big = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             kW + 2 * kPad, kH + 2 * kPad);
        ASSERT_NE(big, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        ASSERT_EQ(SDL_SetRenderTarget(r, big), 0);
        SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
        const SDL_Rect backAt{kPad, kPad, kW, kH};
        SDL_RenderCopy(r, back, nullptr, &backAt);
        SdlCopy(t, src, {c.dst.x + kPad, c.dst.y + kPad, c.dst.w, c.dst.h}, c.tint);
        std::vector<std::uint8_t> whole(static_cast<std::size_t>(kW) * kH * 4);
        ASSERT_EQ(SDL_RenderReadPixels(r, &backAt, SDL_PIXELFORMAT_ABGR8888, whole.data(), kW * 4), 0);
        SDL_SetRenderTarget(r, nullptr);
        SDL_DestroyTexture(big);
        Background(nullptr);
        const auto plain = Frame();
        std::vector<std::uint8_t> expected = plain;
        const SDL_Rect keep = c.clip ? clip : SDL_Rect{0, 0, kW, kH};
        for (int y = keep.y; y < keep.y + keep.h; ++y)
            for (int x = keep.x; x < keep.x + keep.w; ++x)
                for (int k = 0; k < 3; ++k) expected[(y * kW + x) * 4 + k] = whole[(y * kW + x) * 4 + k];
        for (int twice = 0; twice < 2; ++twice) {  // the second draw uses the kept copy
            Background(c.clip ? &clip : nullptr);
            RenderDevice::DrawQuad(t, src, c.dst, {0, 0}, 0, c.tint);
            const auto ours = Frame();
            ASSERT_FALSE(ours.empty());
            EXPECT_TRUE(ours == expected);
            EXPECT_FALSE(ours == plain);  // something was drawn
        }
        EXPECT_EQ(ScaledCopies::CachedCount(), 1u);
        RenderDevice::DestroyTexture(t);
    }
}

TEST_P(RenderDeviceDrawing, ADestroyedTextureLeavesNoStretchedCopyBehind) {
    const SDL_Rect src{0, 0, 32, 24};
    const SDL_FRect dst{5, 5, 64, 48};
    SDL_Texture* first = Art(SDL_PIXELFORMAT_ARGB8888, 32, 24, 1);
    Background(nullptr);
    RenderDevice::DrawQuad(first, src, dst, {0, 0}, 0, {255, 255, 255, 255});
    EXPECT_EQ(ScaledCopies::CachedCount(), 1u);
    RenderDevice::DestroyTexture(first);
    EXPECT_EQ(ScaledCopies::CachedCount(), 0u);
    // A new texture (SDL may hand out the same address) draws its own pixels.
    SDL_Texture* second = Art(SDL_PIXELFORMAT_ARGB8888, 32, 24, 90);
    Background(nullptr);
    RenderDevice::DrawQuad(second, src, dst, {0, 0}, 0, {255, 255, 255, 255});
    const auto ours = Frame();
    Background(nullptr);
    SdlCopy(second, src, dst, {255, 255, 255, 255});
    EXPECT_TRUE(ours == Frame());
    RenderDevice::DestroyTexture(second);
}

TEST_P(RenderDeviceDrawing, UnusedStretchedCopiesAreDropped) {
    SDL_Texture* t = Art(SDL_PIXELFORMAT_ARGB8888, 32, 24, 1);
    RenderDevice::DrawQuad(t, {0, 0, 32, 24}, {5, 5, 64, 48}, {0, 0}, 0, {255, 255, 255, 255});
    RenderDevice::DrawQuad(t, {0, 0, 32, 24}, {5, 5, 40, 30}, {0, 0}, 0, {255, 255, 255, 255});
    EXPECT_EQ(ScaledCopies::CachedCount(), 2u);
    for (int i = 0; i < 40; ++i) {
        RenderDevice::DrawQuad(t, {0, 0, 32, 24}, {5, 5, 40, 30}, {0, 0}, 0, {255, 255, 255, 255});
        RenderDevice::EndFrame();
    }
    EXPECT_EQ(ScaledCopies::CachedCount(), 1u);
    RenderDevice::DestroyTexture(t);
}

TEST_P(RenderDeviceDrawing, OpaqueFillIsTheSameAsABlendedOne) {
    const RenderColor colours[] = {{10, 200, 30, 255}, {255, 255, 255, 255}, {90, 40, 220, 128}};
    for (const RenderColor& c : colours) {
        Background(nullptr);
        RenderDevice::FillShape(ShapeKind::kRect, 60.3f, 40.6f, 70.4f, 33.1f, 0, c);
        const auto ours = Frame();
        Background(nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        const SDL_FRect rect{60.3f - 35.2f, 40.6f - 16.55f, 70.4f, 33.1f};
        SDL_RenderFillRectF(r, &rect);
        EXPECT_TRUE(ours == Frame()) << int(c.a);
    }
}

// Our own loops draw 1:1 copies and plain fills straight into the surface: SDL's pixels, at every position,
// clip and tint, whatever vector form the processor runs.
TEST_P(RenderDeviceDrawing, OwnCopiesAndFillsGiveSdlsPixels) {
    struct Case {
        SDL_FRect at;
        RenderColor colour;
        bool clip;
    };
    const Case cases[] = {
        {{10, 6, 32, 24}, {255, 255, 255, 255}, false},
        {{10.7f, 6.4f, 32.9f, 24.2f}, {255, 255, 255, 128}, false},
        {{-7.5f, -3.2f, 32, 24}, {200, 90, 30, 140}, false},
        {{140, 90, 32, 24}, {20, 240, 120, 255}, false},
        {{30, 20, 32, 24}, {255, 255, 255, 255}, true},
        {{15.2f, 12.9f, 32, 24}, {90, 40, 220, 77}, true},
        {{40, 30, 0.6f, 24}, {255, 0, 0, 200}, false},
        {{-0.4f, 50.5f, 12.3f, 0.3f}, {0, 0, 255, 99}, false},
    };
    const SDL_Rect clip{20, 15, 60, 40};
    std::vector<std::uint32_t> art(32 * 24);
    for (int i = 0; i < 32 * 24; ++i)
        art[i] = static_cast<std::uint32_t>((i % 32) * 255 / 31) << 24 |
                 static_cast<std::uint32_t>(i * 2654435761u >> 8);
    for (Blender::Level level : {Blender::Level::kScalar, Blender::Level::kSse2, Blender::Level::kAvx2}) {
        Blender::Use(level);
        SDL_Texture* t = RenderDevice::MakeTexture(32, 24, art.data(), 32);
        ASSERT_TRUE(RenderDevice::HasPixels(t));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "level " << int(level) << " at " << c.at.x << "," << c.at.y << " " << c.at.w
                         << "x" << c.at.h << " alpha " << int(c.colour.a));
            const SDL_Rect* cut = c.clip ? &clip : nullptr;
            Background(cut);
            RenderDevice::DrawQuad(t, {0, 0, 32, 24}, {c.at.x, c.at.y, 32, 24}, {0, 0}, 0, c.colour);
            const auto ours = Frame();
            Background(cut);
            SdlCopy(t, {0, 0, 32, 24}, {c.at.x, c.at.y, 32, 24}, c.colour);
            EXPECT_TRUE(ours == Frame()) << "copy";
            Background(cut);
            RenderDevice::FillShape(ShapeKind::kRect, c.at.x + c.at.w / 2, c.at.y + c.at.h / 2, c.at.w,
                                    c.at.h, 0, c.colour);
            const auto filled = Frame();
            Background(cut);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
            const SDL_FRect rect{c.at.x + c.at.w / 2 - c.at.w / 2, c.at.y + c.at.h / 2 - c.at.h / 2, c.at.w,
                                 c.at.h};
            SDL_RenderFillRectF(r, &rect);
            EXPECT_TRUE(filled == Frame()) << "fill";
        }
        RenderDevice::DestroyTexture(t);
        EXPECT_FALSE(RenderDevice::HasPixels(t));
    }
    Blender::Use(Blender::Best());
}

// A picture whose pixels are kept is stretched by our own loops: while its size changes from frame to frame
// (a zoom) it is stretched where it is drawn and no copy is kept; once a size holds for a second frame it is
// kept. Every frame, straight or turned, has the pixels of the kept stretch that SDL would have made.
TEST_P(RenderDeviceDrawing, AGrowingPictureKeepsNoCopyPerFrameAndDrawsAsTheKeptOne) {
    std::vector<std::uint32_t> art(32 * 24);
    for (int i = 0; i < 32 * 24; ++i)
        art[i] = static_cast<std::uint32_t>((i % 32) * 255 / 31) << 24 |
                 static_cast<std::uint32_t>(i * 2654435761u >> 8);
    SDL_Texture* kept = RenderDevice::MakeTexture(32, 24, art.data(), 32);
    SDL_Texture* plain = Art(SDL_PIXELFORMAT_ARGB8888, 32, 24, 0);  // the reference: SDL's own copies
    SDL_UpdateTexture(plain, nullptr, art.data(), 32 * 4);
    const SDL_Rect clip{20, 15, 60, 40};
    for (int frame = 0; frame < 12; ++frame) {
        const float grow = frame < 10 ? frame * 3.7f : 36;  // held from frame 10
        const SDL_FRect dst{12.5f - grow / 3, 8.2f, 40 + grow, 30 + grow / 2};
        const float degrees = frame % 3 == 2 ? 20.0f : 0.0f;
        SCOPED_TRACE(testing::Message() << "frame " << frame << " " << dst.w << "x" << dst.h);
        for (const SDL_Rect* cut : {static_cast<const SDL_Rect*>(nullptr), &clip}) {
            Background(cut);
            RenderDevice::DrawQuad(plain, {0, 0, 32, 24}, dst, {dst.x, dst.y}, degrees, {200, 90, 30, 160});
            const auto sdl = Frame();
            Background(cut);
            RenderDevice::DrawQuad(kept, {0, 0, 32, 24}, dst, {dst.x, dst.y}, degrees, {200, 90, 30, 160});
            EXPECT_TRUE(Frame() == sdl) << (cut ? "cut" : "whole");
        }
        RenderDevice::EndFrame();
    }
    // SDL's copies: one per size. Ours: the held one alone.
    const std::size_t sdlCopies = 10 + 1;
    EXPECT_EQ(ScaledCopies::CachedCount(), sdlCopies + 1);
    RenderDevice::DestroyTexture(kept);
    RenderDevice::DestroyTexture(plain);
    EXPECT_EQ(ScaledCopies::CachedCount(), 0u);
}

// Turned and mirrored sprites go through our own loop: the pixels SDL's textured triangles give, but for
// the rounding along edges and at source pixel borders (the art is smooth, so those differ little).
TEST_P(RenderDeviceDrawing, TurnedCopiesLookLikeSdlsTriangles) {
    struct Case {
        SDL_FRect dst;
        float degrees;
        bool flipX, flipY;
        RenderColor tint;
    };
    const Case cases[] = {
        {{50, 30, 40, 30}, 30, false, false, {255, 255, 255, 255}},
        {{40, 20, 40, 30}, 90, false, false, {200, 90, 30, 160}},
        {{60, 35, 40, 30}, -45, false, false, {255, 255, 255, 255}},
        {{45, 25, 40, 30}, 180, false, true, {255, 255, 255, 200}},
        {{30, 30, 40, 30}, 0, true, false, {90, 200, 255, 255}},
        {{20, 10, 61.5f, 44.2f}, 20, false, false, {255, 255, 255, 255}},  // stretched as well
        {{130, 80, 40, 30}, 15, false, false, {255, 255, 255, 255}},       // past the screen's corner
    };
    std::vector<std::uint32_t> art(40 * 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            art[y * 40 + x] =
                static_cast<std::uint32_t>(130 + x * 3) << 24 | static_cast<std::uint32_t>(x * 6) << 16 |
                static_cast<std::uint32_t>(y * 8) << 8 | static_cast<std::uint32_t>(250 - x * 3);
    SDL_Texture* t = RenderDevice::MakeTexture(40, 30, art.data(), 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.degrees << " flip " << c.flipX << c.flipY);
        const SDL_FPoint pivot{c.dst.x + c.dst.w / 2, c.dst.y + c.dst.h / 2};
        Background(nullptr);
        const auto plain = Frame();
        RenderDevice::DrawQuad(t, {0, 0, 40, 30}, c.dst, pivot, c.degrees, c.tint, c.flipX, c.flipY);
        const auto ours = Frame();
        // SDL's triangles for the same sprite.
        Background(nullptr);
        const float rad = c.degrees * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
        const float xs[4] = {c.dst.x, c.dst.x + c.dst.w, c.dst.x + c.dst.w, c.dst.x};
        const float ys[4] = {c.dst.y, c.dst.y, c.dst.y + c.dst.h, c.dst.y + c.dst.h};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        SDL_Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            const float dx = xs[k] - pivot.x, dy = ys[k] - pivot.y;
            v[k] = SDL_Vertex{{pivot.x + dx * cs - dy * sn, pivot.y + dx * sn + dy * cs},
                              {c.tint.r, c.tint.g, c.tint.b, c.tint.a},
                              {c.flipX ? 1 - us[k] : us[k], c.flipY ? 1 - vs[k] : vs[k]}};
        }
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_RenderGeometry(r, RenderDevice::SdlTexture(t), v, 4, indices, 6);
        ExpectLooksAlike(ours, Frame(), plain);
    }
    RenderDevice::DestroyTexture(t);
}

// Turned plain rectangles take the same row solving and blend like fills: SDL's flat triangles but for the
// edges.
TEST_P(RenderDeviceDrawing, TurnedFillsLookLikeSdlsTriangles) {
    struct Case {
        SDL_FRect at;
        float degrees;
        RenderColor colour;
    };
    const Case cases[] = {
        {{50, 30, 40, 30}, 30, {255, 255, 255, 255}},
        {{40, 20, 60, 9}, 90, {200, 90, 30, 160}},
        {{60, 35, 40, 30}, -45, {10, 200, 30, 255}},
        {{125, 80, 50, 30}, 15, {0, 0, 0, 128}},  // past the screen's corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.degrees << " alpha " << int(c.colour.a));
        const float cx = c.at.x + c.at.w / 2, cy = c.at.y + c.at.h / 2;
        Background(nullptr);
        const auto plain = Frame();
        RenderDevice::FillShape(ShapeKind::kRect, cx, cy, c.at.w, c.at.h, c.degrees, c.colour);
        const auto ours = Frame();
        Background(nullptr);
        const float rad = c.degrees * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
        const float xs[4] = {-c.at.w / 2, c.at.w / 2, c.at.w / 2, -c.at.w / 2};
        const float ys[4] = {-c.at.h / 2, -c.at.h / 2, c.at.h / 2, c.at.h / 2};
        SDL_Vertex v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = SDL_Vertex{{cx + xs[k] * cs - ys[k] * sn, cy + xs[k] * sn + ys[k] * cs},
                              {c.colour.r, c.colour.g, c.colour.b, c.colour.a},
                              {0, 0}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, nullptr, v, 4, indices, 6);
        // Flat colour shows every edge pixel that SDL's rounding puts on the other side of the edge (it
        // even differs between its own two triangles): at most one pixel along each edge.
        ExpectLooksAlike(ours, Frame(), plain, static_cast<int>(2 * (c.at.w + c.at.h)));
    }
}

class SoftwareWindow : public RenderDeviceDrawing {
protected:
    // What the window shows, as RGBA rows (opaque, as ReadPixels).
    std::vector<std::uint8_t> Shown() {
        SDL_Surface* window = SDL_GetWindowSurface(RenderDevice::Window());
        if (!window || window->w != kW || window->h != kH) return {};
        std::vector<std::uint8_t> shown(static_cast<std::size_t>(kW) * kH * 4);
        if (SDL_ConvertPixels(kW, kH, window->format->format, window->pixels, window->pitch,
                              SDL_PIXELFORMAT_ABGR8888, shown.data(), kW * 4) != 0)
            return {};
        for (std::size_t i = 3; i < shown.size(); i += 4) shown[i] = 255;
        return shown;
    }
};

// The window's pixels after the present are the frame's, whatever was drawn; the present waits for no
// display, so the frame loop paces itself at 1/60 s.
TEST_P(SoftwareWindow, ShowsTheFrameDrawn) {
    EXPECT_FALSE(RenderDevice::PresentsWithVsync());
    EXPECT_DOUBLE_EQ(RenderDevice::FrameSeconds(), 1.0 / 60);
    SDL_Texture* t = Art(SDL_PIXELFORMAT_ARGB8888, 32, 24, 5);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame replaces the first wholly
        SCOPED_TRACE(frame);
        Background(nullptr);
        RenderDevice::DrawQuad(t, {0, 0, 32, 24}, {12.5f + frame * 40, 9, 70, 50}, {0, 0}, frame * 20.0f,
                               {255, 200, 120, 230});
        RenderDevice::FillShape(ShapeKind::kCircle, 120, 70 - frame * 30, 40, 30, 0, {30, 60, 250, 180});
        const auto drawn = Frame();
        RenderDevice::Present();
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), drawn.size());
        EXPECT_TRUE(shown == drawn);
    }
    EXPECT_EQ(RenderDevice::PresentedFrames(), 2);
    RenderDevice::DestroyTexture(t);
}

// Frames as the frame loop draws them, one after the other: a frame that draws exactly what the surface
// holds is not drawn again, and the window is shown a frame only where its pixels changed or the window
// asked to be painted; whatever was skipped, the surface and the window hold the frame drawn.
TEST_P(SoftwareWindow, ShowsOnlyFramesThatChangeWhatItShows) {
    std::vector<std::uint32_t> art(24 * 16);
    for (std::size_t i = 0; i < art.size(); ++i)
        art[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0x80000000u;  // half clear and up
    SDL_Texture* t = RenderDevice::MakeTexture(24, 16, art.data(), 24);
    ASSERT_TRUE(RenderDevice::HasPixels(t));
    const RenderColor grey{40, 50, 60, 255};
    const auto sprite = [&](float y) {
        RenderDevice::DrawQuad(t, {0, 0, 24, 16}, {10, y, 24, 16}, {0, 0}, 0, {255, 255, 255, 200});
    };
    // A frame of the grey background and the sprite at (10, y).
    const auto scene = [&](float y) {
        return [&, y] {
            RenderDevice::Clear(grey);
            sprite(y);
        };
    };
    const auto mark = [](float y) {
        return [y] { RenderDevice::FillShape(ShapeKind::kRect, 80, y, 20, 6, 0, {200, 10, 10, 255}); };
    };
    const auto both = [](std::function<void()> first, std::function<void()> then) {
        return [first, then] {
            first();
            then();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool drawn;                            // drawn again (else left as the surface held it)
        bool shown;                            // the window was shown it
        std::function<void()> late = nullptr;  // drawn after the frame's end, before the present
    };
    const auto uncovered = [] {
        SDL_WindowEvent exposed{};
        exposed.event = SDL_WINDOWEVENT_EXPOSED;
        RenderDevice::WindowEvent(exposed);
    };
    const Case cases[] = {
        {"a first frame", scene(10), true, true},
        {"the same frame", scene(10), false, false},
        {"the same, once the window was uncovered", both(uncovered, scene(10)), false, true},
        // Read half drawn: the surface no longer holds the last frame, so the rest must be drawn.
        {"the same, read before its sprite",
         [&] {
             RenderDevice::Clear(grey);
             Frame();
             sprite(10);
         },
         true, false},
        {"the sprite moved down", scene(60), true, true},
        {"other drawings, the same pixels",
         both(
             [] {
                 RenderDevice::Clear({0, 0, 0, 255});
             },
             scene(60)),
         true, false},
        {"a row band in the middle changed", both(scene(60), mark(40)), true, true},
        {"the same, a mark drawn after its end", both(scene(60), mark(40)), false, true, mark(20)},
        {"the same without that mark", both(scene(60), mark(40)), true, true},
        {"SDL drew it", [&] { Background(nullptr); }, true, true},
        {"SDL drew it again", [&] { Background(nullptr); }, true, false},
    };
    // Each frame's pixels, drawn and read whole (so none of them is left as it was).
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const Case& c : cases) {
        c.draw();
        if (c.late) c.late();
        pictures.push_back(Frame());
        RenderDevice::EndFrame();
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const long unchanged = RenderDevice::UnchangedFrames(), presented = RenderDevice::PresentedFrames();
        c.draw();
        RenderDevice::EndFrame();
        if (c.late) c.late();
        RenderDevice::Present();
        const auto drawn = Frame();
        EXPECT_EQ(RenderDevice::UnchangedFrames() == unchanged, c.drawn);
        EXPECT_EQ(RenderDevice::PresentedFrames() != presented, c.shown);
        ASSERT_EQ(drawn.size(), pictures[i].size());
        EXPECT_TRUE(drawn == pictures[i]) << "the surface holds the frame";
        EXPECT_TRUE(Shown() == drawn) << "the window shows it";
    }
    RenderDevice::DestroyTexture(t);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, RenderDeviceDrawing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SoftwareWindow" : "Headless";
                         });
INSTANTIATE_TEST_SUITE_P(RenderDevice, SoftwareWindow, ::testing::Values(true));

TEST(RenderDevice, SoftwareRasterizersMeanNoGraphicsDevice) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 / Software Rasterizer", true},
        {"SWRAST", true},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"SVGA3D; build: RELEASE;  LLVM;", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderDevice::IsSoftwareRasterizer(c.glRenderer), c.software) << c.glRenderer;
}

}  // namespace
