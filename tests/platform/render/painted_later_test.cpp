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
const char* const kNames[] = {"bear", "bg_water", "DoorLeft", "Power_5"};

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
    // Four of the table's pictures, none over another, and over them (when asked) an opaque cover of the
    // screen: a flat backdrop, or a door's picture that is not painted yet either.
    void Build(bool covered, const char* cover = "Background") {
        Boot([covered, cover] {
            // Each 600 pixels square, larger than a frame's share, with one quarter of the screen showing.
            for (std::size_t i = 0; i < std::size(kNames); ++i) {
                auto* g = GameObject::Create(std::string("Art") + kNames[i]);
                const float side = 600.0f / 18;
                const float x = i % 2 ? 160.0f / 18 + side / 2 - 160.0f / 18 : -side / 2;
                const float y = i / 2 ? side / 2 : -side / 2;
                g->transform.SetLocalPosition({x, y, 0});
                auto* s = g->AddComponent<Sprite>();
                s->SetSprite("ui", kNames[i]);
                s->size = {side, side};
            }
            auto* g = GameObject::Create("Cover");
            g->transform.SetLocalPosition({0, 0, -1});
            auto* s = g->AddComponent<Sprite>();
            s->SetSprite("ui", cover);
            s->size = {20, 11};
            if (std::string(cover) == "Background") s->color = {0.1f, 0.2f, 0.3f, 1};
            s->sortingOrder = 10;
            g->SetActive(covered);
        });
    }
    static std::vector<std::uint8_t> Frame() { return RenderDevice::ReadPixels().value_or(PngImage{}).rgba; }
};

TEST_F(PaintedLater, UnderACoverPicturesWaitAndArePaintedAheadAShareAFrame) {
    Build(false);
    const auto open = Frame();  // every picture painted as it was drawn
    const std::size_t all = SpriteArt::CachedCount();
    ASSERT_GE(all, std::size(kNames));
    EXPECT_EQ(SpriteArt::Waiting(), 0u);
    // The door is painted with the frame it covers: it shows.
    for (const auto& [cover, painted] : {std::pair{"Background", 0u}, std::pair{"DoorRight", 1u}}) {
        SCOPED_TRACE(cover);
        SpriteArt::Clear();
        Build(true, cover);
        EXPECT_EQ(SpriteArt::CachedCount(), painted) << "painted under the cover";
        EXPECT_EQ(SpriteArt::Waiting(), all);
        // A share a frame: the big pictures one at a time, never all at once.
        std::size_t before = SpriteArt::CachedCount();
        int frames = 0;
        while (SpriteArt::Waiting() > 0 && frames < 20) {
            driver->Step();
            ++frames;
            EXPECT_GT(SpriteArt::CachedCount(), before);
            before = SpriteArt::CachedCount();
        }
        EXPECT_EQ(SpriteArt::CachedCount(), all + painted);
        EXPECT_GT(frames, 1);
        // The cover goes: what shows is what the open scene showed.
        driver->Find("Cover")->SetActive(false);
        driver->Step();
        EXPECT_TRUE(Frame() == open);
    }
}

TEST_F(PaintedLater, APictureUncoveredBeforeItsTurnIsPaintedAsItIsDrawn) {
    Build(false);
    const auto open = Frame();
    const std::size_t all = SpriteArt::CachedCount();
    SpriteArt::Clear();
    Build(true);
    ASSERT_GT(SpriteArt::Waiting(), 0u);
    driver->Find("Cover")->SetActive(false);
    driver->Step();
    EXPECT_TRUE(Frame() == open);
    EXPECT_EQ(SpriteArt::CachedCount(), all);
}

// A frame that paints a picture of its own larger than a frame's share (a screen's first frame) paints none
// of the waiting ones: they wait for the next frame.
TEST_F(PaintedLater, AFrameThatPaintsItsOwnShareLeavesTheWaitingForTheNext) {
    Build(true, "DoorRight");
    const std::size_t waiting = SpriteArt::Waiting();
    ASSERT_GT(waiting, 0u);
    auto* g = GameObject::Create("Big");
    g->transform.SetLocalPosition({0, 0, -2});
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", "bg_water");
    s->size = {40, 40};  // 720 pixels square, on top of everything
    s->sortingOrder = 20;
    const std::size_t cached = SpriteArt::CachedCount();
    driver->Step();
    EXPECT_EQ(SpriteArt::CachedCount(), cached + 1) << "only its own picture painted";
    EXPECT_EQ(SpriteArt::Waiting(), waiting);
    driver->Step();
    EXPECT_LT(SpriteArt::Waiting(), waiting) << "the next frame paints its share";
    EXPECT_GT(SpriteArt::CachedCount(), cached + 1);
}

}  // namespace
