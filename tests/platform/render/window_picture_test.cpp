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

}  // namespace
