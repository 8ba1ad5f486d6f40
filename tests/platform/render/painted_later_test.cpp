// Pictures asked for under something opaque (a screen's closed doors) are not painted inside that frame:
// they wait, and are painted a frame's share at a time; one that shows is painted as it is drawn. Either way
// every frame has the pixels it would have had with every picture painted at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../toolkit/toolkit_fixture.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_art.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

constexpr int kW = 320, kH = 180;
const char* const kNames[] = {"bear",     "bg_water", "DoorLeft",      "Power_5",
                              "capelli3", "Coin",     "HallBackground"};

class PaintedLater : public ToolkitScene {
protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, kW, kH));
        SpriteArt::Clear();
    }
    void TearDown() override {
        ToolkitScene::TearDown();
        PlatformRuntime::CloseDisplay();
        SpriteArt::Clear();
        Screen::width = 1280;
        Screen::height = 720;
    }
    // The table's pictures, each painted larger than a frame's share, and over them (when asked) a flat
    // opaque backdrop covering the screen.
    void Build(bool covered) {
        Boot([covered] {
            for (std::size_t i = 0; i < std::size(kNames); ++i) {
                auto* g = GameObject::Create(std::string("Art") + kNames[i]);
                g->transform.SetLocalPosition({-7.5f + static_cast<float>(i) * 2.5f, (i % 2) * 1.5f, 0});
                auto* s = g->AddComponent<Sprite>();
                s->SetSprite("ui", kNames[i]);
                s->size = {36, 30};  // 648 x 540 pixels
            }
            auto* cover = GameObject::Create("Cover");
            cover->transform.SetLocalPosition({0, 0, -1});
            auto* s = cover->AddComponent<Sprite>();
            s->SetSprite("ui", "Background");  // a flat fill
            s->size = {40, 20};
            s->color = {0.1f, 0.2f, 0.3f, 1};
            s->sortingOrder = 10;
            cover->SetActive(covered);
        });
    }
    static std::vector<std::uint8_t> Frame() { return RenderDevice::ReadPixels().value_or(PngImage{}).rgba; }
};

TEST_F(PaintedLater, UnderACoverPicturesWaitAndArePaintedAheadAShareAFrame) {
    Build(false);
    const auto open = Frame();  // every picture painted as it was drawn
    const std::size_t all = SpriteArt::CachedCount();
    ASSERT_EQ(all, std::size(kNames));
    EXPECT_EQ(SpriteArt::Waiting(), 0u);

    SpriteArt::Clear();
    Build(true);
    EXPECT_EQ(SpriteArt::CachedCount(), 0u) << "painted under the cover";
    EXPECT_EQ(SpriteArt::Waiting(), std::size(kNames));
    // A share a frame: the big backdrop alone, or several small ones, never all at once.
    std::size_t before = 0;
    int frames = 0;
    while (SpriteArt::Waiting() > 0 && frames < 20) {
        driver->Step();
        ++frames;
        EXPECT_GT(SpriteArt::CachedCount(), before);
        before = SpriteArt::CachedCount();
    }
    EXPECT_EQ(SpriteArt::CachedCount(), all);
    EXPECT_GT(frames, 1);
    // The cover goes: what shows is what the open scene showed.
    driver->Find("Cover")->SetActive(false);
    driver->Step();
    EXPECT_TRUE(Frame() == open);
}

TEST_F(PaintedLater, APictureUncoveredBeforeItsTurnIsPaintedAsItIsDrawn) {
    Build(false);
    const auto open = Frame();
    SpriteArt::Clear();
    Build(true);
    ASSERT_GT(SpriteArt::Waiting(), 0u);
    driver->Find("Cover")->SetActive(false);
    driver->Step();
    EXPECT_TRUE(Frame() == open);
    EXPECT_EQ(SpriteArt::CachedCount(), std::size(kNames));
}

}  // namespace
