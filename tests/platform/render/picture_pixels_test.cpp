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

}  // namespace
