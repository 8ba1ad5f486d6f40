// Leaving the program with the display still open: pictures kept by the sprite painter go away at exit
// and forget their stretched copies then, whatever order the program's statics are torn down in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/render_device.h"
#include "platform/render/scaled_copies.h"
#include "platform/render/sprite_art.h"

namespace {

TEST(ScaledCopiesAtExit, AProgramLeftWithStretchedCopiesExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RenderDevice::Options options;
            options.width = 320;
            options.height = 180;
            options.headless = true;
            if (!RenderDevice::Open(options)) std::_Exit(3);
            // A painted picture drawn larger than it was painted keeps a stretched copy once it stands for a
            // second frame.
            for (int frame = 0; frame < 2; ++frame) {
                SpriteArt::Draw("ui", "bear", nullptr, ScreenQuad{160, 90, 100, 70},
                                RenderColor{255, 255, 255, 255});
                RenderDevice::EndFrame();
            }
            if (ScaledCopies::CachedCount() == 0) std::_Exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
