// A picture whose pixels the headless device keeps holds no copy of its own, and gets them back when the
// surface closes, so that the next surface shows it the same.
#include <gtest/gtest.h>

#include "platform/render/picture.h"
#include "platform/render/render_device.h"
#include "platform/render/screen.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

constexpr int kW = 64, kH = 48;

PngImage Gradient() {
    PngImage image;
    image.width = 20;
    image.height = 12;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (const int v : {x * 12, y * 20, 255 - x * 5, 128 + (x + y) * 3})
                image.rgba.push_back(static_cast<std::uint8_t>(v));
    return image;
}

std::vector<std::uint8_t> Drawn(Picture& picture) {
    RenderDevice::Clear({0, 0, 0, 255});
    RenderDevice::DrawTexture(picture.Texture(), nullptr, 30, 20, 20, 12, 0, {255, 255, 255, 255});
    return RenderDevice::ReadPixels().value_or(PngImage{}).rgba;
}

TEST(PicturePixels, KeptByTheDeviceOnlyAndTakenBackWhenTheSurfaceCloses) {
    ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, kW, kH));
    const PngImage image = Gradient();
    Picture picture(image);
    EXPECT_EQ(picture.OwnBytes(), image.rgba.size());
    const auto first = Drawn(picture);
    EXPECT_EQ(picture.OwnBytes(), 0u) << "the device's copy is the one copy";
    PlatformRuntime::CloseDisplay();
    EXPECT_EQ(picture.OwnBytes(), image.rgba.size());
    ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, kW, kH));
    EXPECT_TRUE(Drawn(picture) == first);
    PlatformRuntime::CloseDisplay();
    Screen::width = 1280;
    Screen::height = 720;
}

// The screen's form of some rows says whether every pixel of them is opaque, which the device trusts to
// skip what an opaque picture covers: one pixel short of opaque anywhere in the rows says no.
TEST(PicturePixels, ScreenRowsSayWhetherTheyAreOpaque) {
    PngImage opaque = Gradient();
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
    PngImage oneShort = opaque;
    oneShort.rgba[(7 * 20 + 19) * 4 + 3] = 254;  // row 7, last pixel
    struct Case {
        const PngImage* image;
        int from, to;
        bool opaque;
    };
    for (const Case& c :
         {Case{&opaque, 0, 12, true}, Case{&oneShort, 0, 12, false}, Case{&oneShort, 0, 7, true},
          Case{&oneShort, 7, 8, false}, Case{&oneShort, 8, 12, true}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.image == &opaque ? "opaque" : "one short") << " rows " << c.from << ".." << c.to);
        std::vector<std::uint32_t> screen(20 * 12);
        EXPECT_EQ(Picture::ScreenRows(*c.image, c.from, c.to, screen.data()), c.opaque);
    }
    bool all = true;
    const std::vector<std::uint32_t> whole = Picture::ScreenPixels(Gradient(), &all);
    EXPECT_EQ(whole.size(), 240u);
    EXPECT_FALSE(all);
    Picture::ScreenPixels(opaque, &all);
    EXPECT_TRUE(all);
}

}  // namespace
