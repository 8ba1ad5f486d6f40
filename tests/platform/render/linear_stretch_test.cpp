// Our smooth stretch gives SDL's software stretch to the bit, for any sizes up and down and any part of a
// picture, at every level; and a scaled draw is that stretch cut to what shows, blended as a copy.
#include "platform/render/linear_stretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/blender.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"

namespace {

// Steps the caller's state in place through three shift-and-xor rounds and returns it, so every
// run sees the same numbers: a state of 1 becomes 8193, stays 8193 after the right shift, and ends
// as 270369. A state of 0 would stay 0 for good, so each seed here is nonzero.
std::uint32_t Next(std::uint32_t& x) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    return x;
}

// Holds a 64 by 64 device open around each test. Teardown puts the shared blender level and the
// Screen size back to fixed values, so a later test in the same process does not run with what
// this one left.
class LinearStretchSdl : public ::testing::Test {
protected:
    void SetUp() override {
        RenderDevice::Options options;
        options.width = 64;
        options.height = 64;
        // A fatal failure here keeps the test body from running, so Sdl() is not reached without a
        // renderer; TearDown still runs.
        ASSERT_TRUE(RenderDevice::Open(options));
    }
    void TearDown() override {
        RenderDevice::Close();
        Blender::Use(Blender::Best());
        Screen::width = 1280;
        Screen::height = 720;
    }
    // SDL's own stretch of `from` of a tw x th picture to w x h, on a target of its own.
    static std::vector<std::uint32_t> Sdl(const std::vector<std::uint32_t>& px, int tw, int th, SDL_Rect from,
                                          int w, int h) {
        SDL_Renderer* r = RenderDevice::Native();
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
        SDL_UpdateTexture(t, nullptr, px.data(), tw * 4);
        // No blending, so the target receives the stretched pixels themselves, alpha included, and
        // not a mix with what the new target held.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        // The target has the stretch's own size because w x h goes up to 1280 x 720, far past the
        // 64 x 64 the device was opened with.
        SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
        SDL_SetRenderTarget(r, target);
        const SDL_Rect whole{0, 0, w, h};
        SDL_RenderCopy(r, t, &from, &whole);
        // This reads whichever target is set, so it must come before the target is reset and
        // destroyed.
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
        SDL_SetRenderTarget(r, nullptr);
        SDL_DestroyTexture(target);
        SDL_DestroyTexture(t);
        return out;
    }
};

TEST_F(LinearStretchSdl, EverySizeAndPartStretchesAsSdlDoesAtEveryLevel) {
    std::uint32_t seed = 2463534242u;
    // Small and odd sizes, one-pixel sides, big ratios both ways, and a few screen-sized ones.
    for (int trial = 0; trial < 120; ++trial) {
        // Six of the 120 trials are big. Their numbers are even, so they stretch the whole
        // picture; parts are cut only in the odd, small trials.
        const bool big = trial % 20 == 0;
        const int tw = 1 + static_cast<int>(Next(seed) % (big ? 300 : 40));
        const int th = 1 + static_cast<int>(Next(seed) % (big ? 200 : 40));
        SDL_Rect from{0, 0, tw, th};
        if (trial % 2) {
            // The corner lies inside the picture and the size is at least 1 and at most what is
            // left of it: with tw 40 and x 39, the width is 1 + n % 1 = 1.
            from.x = static_cast<int>(Next(seed) % tw), from.y = static_cast<int>(Next(seed) % th);
            from.w = 1 + static_cast<int>(Next(seed) % (tw - from.x));
            from.h = 1 + static_cast<int>(Next(seed) % (th - from.y));
        }
        const int w = 1 + static_cast<int>(Next(seed) % (big ? 1280 : 130));
        const int h = 1 + static_cast<int>(Next(seed) % (big ? 720 : 130));
        std::vector<std::uint32_t> px(static_cast<std::size_t>(tw) * th);
        for (auto& p : px) p = Next(seed);
        SCOPED_TRACE(testing::Message() << tw << "x" << th << " part " << from.x << "," << from.y << " "
                                        << from.w << "x" << from.h << " to " << w << "x" << h);
        const auto sdl = Sdl(px, tw, th, from, w, h);
        for (const Blender::Level level : {Blender::Level::kScalar, Blender::Level::kAvx2}) {
            // The pointer starts at the part's first pixel while the stride stays the full
            // picture's: in a picture 40 wide, a part at 3,2 starts at pixel 2 * 40 + 3 = 83.
            const LinearStretch ours(px.data() + static_cast<std::ptrdiff_t>(from.y) * tw + from.x, tw,
                                     from.w, from.h, w, h);
            ASSERT_TRUE(ours.Whole(level) == sdl) << "level " << static_cast<int>(level);
        }
    }
}

TEST_F(LinearStretchSdl, ShrinksToNoLessThanHalfStretchAsSdlDoes) {
    // A zoom that shrinks a picture a little each frame: eight target columns read from up to sixteen
    // source ones, near the picture's right edge too.
    struct Case {
        int tw, th, w, h;
    };
    // Each width stays above half its source. The tightest is 300 to 151, about 1.99 source
    // columns for each target one, so eight target columns span just under sixteen.
    const Case cases[] = {{724, 40, 686, 30}, {724, 20, 611, 20}, {100, 9, 61, 9},  {33, 17, 17, 16},
                          {40, 40, 21, 39},   {17, 3, 16, 3},     {300, 5, 151, 4}, {64, 64, 35, 60}};
    std::uint32_t seed = 99991;
    for (const Case& c : cases) {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(c.tw) * c.th);
        for (auto& p : px) p = Next(seed);
        SCOPED_TRACE(testing::Message() << c.tw << "x" << c.th << " to " << c.w << "x" << c.h);
        const auto sdl = Sdl(px, c.tw, c.th, SDL_Rect{0, 0, c.tw, c.th}, c.w, c.h);
        for (const Blender::Level level : {Blender::Level::kScalar, Blender::Level::kAvx2})
            EXPECT_TRUE(LinearStretch(px.data(), c.tw, c.tw, c.th, c.w, c.h).Whole(level) == sdl)
                << "level " << static_cast<int>(level);
    }
}

TEST(BlenderScaled, AScaledDrawIsTheWholeStretchCutAndBlendedAsACopy) {
    constexpr int kW = 61, kH = 37;
    std::uint32_t seed = 77;
    std::vector<std::uint32_t> src(23 * 17);
    for (auto& p : src) p = Next(seed);
    struct Case {
        PixelRect at, clip;
        RenderColor tint;
    };
    // Growing, growing past the edges under a clip, and shrinking. In the second, the clip's
    // columns 5 to 34 are columns 25 to 54 of the stretch that begins at -20, so the cut must not
    // shift the sampling.
    const Case cases[] = {
        {{3, 2, 50, 30}, {0, 0, kW, kH}, {255, 255, 255, 255}},
        {{-20, -9, 90, 70}, {5, 4, 30, 20}, {200, 90, 30, 140}},
        {{40, 20, 9, 7}, {0, 0, kW, kH}, {20, 240, 120, 255}},
    };
    for (const Case& c : cases) {
        for (const Blender::Level level : {Blender::Level::kScalar, Blender::Level::kAvx2}) {
            Blender::Use(level);
            std::vector<std::uint32_t> view(kW * kH);
            // The background is opaque noise, and it is copied to expected before either draw so
            // that both blend over the same pixels.
            for (auto& p : view) p = Next(seed) | 0xFF000000u;
            auto expected = view;
            const auto whole = LinearStretch(src.data(), 23, 23, 17, c.at.w, c.at.h).Whole(level);
            Blender::Copy(PixelView{expected.data(), kW, kH, kW}, c.at.x, c.at.y, c.clip, whole.data(),
                          c.at.w, c.at.w, c.at.h, c.tint);
            Blender::CopyScaled(PixelView{view.data(), kW, kH, kW}, c.at, c.clip, src.data(), 23, 23, 17,
                                c.tint);
            EXPECT_TRUE(view == expected) << "level " << static_cast<int>(level) << " at " << c.at.x;
        }
    }
    // The level is shared by the whole process, and this test has no fixture to put it back.
    Blender::Use(Blender::Best());
}

}  // namespace
