// A window without a graphics device draws as headless does: a scene of sprites (plain, stretched, turned,
// tinted, half clear), text and a blur gives the very same picture in such a window as headless.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../toolkit/toolkit_fixture.h"
#include "platform/render/blur_effect.h"
#include "platform/render/render_device.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"

namespace {

class WindowPicture : public ToolkitScene {
protected:
    void TearDown() override {
        ToolkitScene::TearDown();
        PlatformRuntime::CloseDisplay();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        Screen::width = 1280;
        Screen::height = 720;
    }
    // The scene's third frame, headless or in a window where SDL offers only its software renderer.
    std::vector<std::uint8_t> Picture(bool window) {
        if (window) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (!PlatformRuntime::OpenDisplay(!window, 320, 180)) return {};
        EXPECT_TRUE(RenderDevice::DrawsOwnFrame());
        EXPECT_EQ(RenderDevice::Window() != nullptr, window);
        Boot([] {
            auto* logo = GameObject::Create("Logo");
            logo->transform.SetLocalPosition({-1.5f, 0.5f, 0});
            logo->AddComponent<Sprite>()->SetSprite("ui", "Logo");
            auto* wide = GameObject::Create("Wide");
            wide->transform.SetLocalPosition({1, -1, 0});
            auto* stretched = wide->AddComponent<Sprite>();
            stretched->SetSprite("ui", "Panel");
            stretched->size = {3.3f, 1.1f};
            stretched->SetColor({1, 0.6f, 0.3f, 0.7f});
            auto* turned = GameObject::Create("Turned");
            turned->transform.SetLocalPosition({2, 1, 0});
            turned->transform.SetLocalRotation(33);
            turned->AddComponent<Sprite>()->SetSprite("ui", "Star");
            auto* title = GameObject::Create("Title");
            title->transform.SetLocalPosition({0, 1.5f, 0});
            title->AddComponent<TextMesh>()->text = "Same pixels";
            GameObject::FindByPath("Camera")->AddComponent<BlurEffect>()->blurSize = 0.4f;
        });
        driver->Step(2);
        PlatformRuntime::DrawFrame(false);
        auto image = RenderDevice::ReadPixels();
        driver.reset();
        PlatformRuntime::CloseDisplay();
        return image ? image->rgba : std::vector<std::uint8_t>{};
    }
};

TEST_F(WindowPicture, TheSceneLooksTheSameInTheWindowAsHeadless) {
    const std::vector<std::uint8_t> headless = Picture(false);
    const std::vector<std::uint8_t> window = Picture(true);
    ASSERT_EQ(headless.size(), 320u * 180 * 4);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < headless.size(); i += 4)
        colours.insert(headless[i] << 16 | headless[i + 1] << 8 | headless[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "the scene drew something";
    EXPECT_TRUE(window == headless);
}

// A still scene in such a window is drawn and shown once: its later frames draw what the window shows
// already, so they are neither drawn again nor shown, and still read as the scene. The window asking to be
// painted (uncovered) is shown the frame again; a sprite that moves is drawn and shown at once.
TEST_F(WindowPicture, AStillSceneIsShownOnceUntilTheWindowAsksOrItMoves) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_TRUE(PlatformRuntime::OpenDisplay(false, 320, 180));
    Boot([] {
        auto* logo = GameObject::Create("Logo");
        logo->AddComponent<Sprite>()->SetSprite("ui", "Logo");
        GameObject::Create("Title")->AddComponent<TextMesh>()->text = "Still";
    });
    driver->Step(3);
    const auto still = RenderDevice::ReadPixels();
    ASSERT_TRUE(still);
    const long presented = RenderDevice::PresentedFrames(), unchanged = RenderDevice::UnchangedFrames();
    driver->Step(5);
    EXPECT_EQ(RenderDevice::PresentedFrames(), presented);
    EXPECT_EQ(RenderDevice::UnchangedFrames(), unchanged + 5);
    const auto later = RenderDevice::ReadPixels();
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->rgba == still->rgba);

    // A new title; long after, the old one's unused picture is dropped, which must not draw the still frame
    // before its end.
    driver->Find("Title")->GetComponent<TextMesh>()->text = "Still.";
    driver->Step();
    EXPECT_EQ(RenderDevice::PresentedFrames(), presented + 1);
    const long retitled = RenderDevice::UnchangedFrames();
    driver->Step(150);
    EXPECT_EQ(RenderDevice::UnchangedFrames(), retitled + 150);
    EXPECT_EQ(RenderDevice::PresentedFrames(), presented + 1);
    const auto titled = RenderDevice::ReadPixels();
    ASSERT_TRUE(titled);
    EXPECT_FALSE(titled->rgba == still->rgba);

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.windowID = SDL_GetWindowID(RenderDevice::Window());
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    driver->Step();
    EXPECT_EQ(RenderDevice::PresentedFrames(), presented + 2) << "uncovered, the window is painted again";
    driver->Step();
    EXPECT_EQ(RenderDevice::PresentedFrames(), presented + 2);

    driver->Find("Logo")->transform.SetLocalPosition({1, 0, 0});
    driver->Step();
    EXPECT_EQ(RenderDevice::PresentedFrames(), presented + 3);
    const auto moved = RenderDevice::ReadPixels();
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->rgba == titled->rgba);
    driver.reset();
}

// A box over a still blurred scene: the blur puts back its kept picture over the frame's drawing so far,
// so that frame is not left as it was: the box is drawn over the blur in every frame.
TEST_F(WindowPicture, AStillBlurredSceneKeepsTheBoxDrawnOverIt) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ASSERT_TRUE(PlatformRuntime::OpenDisplay(false, 320, 180));
    Boot([] {
        auto* scene = GameObject::FindByPath("Camera");
        scene->GetComponent<Camera>()->cullingMask = ~(1u << 5);
        scene->AddComponent<BlurEffect>()->blurSize = 1;
        GameObject::Create("Logo")->AddComponent<Sprite>()->SetSprite("ui", "Logo");
        MakeOverlayCamera("BoxCamera", 5);
        auto* box = GameObject::Create("Box");
        box->SetLayer(5);
        box->transform.SetLocalPosition({1, 0, 0});
        box->AddComponent<Sprite>()->SetSprite("ui", "Panel");
    });
    driver->Step(2);
    const auto first = RenderDevice::ReadPixels();
    ASSERT_TRUE(first);
    for (int frame = 1; frame <= 4; ++frame) {
        driver->Step();
        const auto again = RenderDevice::ReadPixels();
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->rgba == first->rgba) << "frame " << frame;
    }
    driver->Find("Box")->SetActive(false);
    driver->Step();
    const auto bare = RenderDevice::ReadPixels();
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->rgba == first->rgba) << "the box showed";
    driver.reset();
}

}  // namespace
