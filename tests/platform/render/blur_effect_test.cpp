// The blur of a camera: block averages stretched back exactly as SDL's readback and smooth stretch gave
// them, over the camera's part only; and a whole-screen blur over a frame that draws what the last one drew
// puts back its kept picture instead of blurring again.
#include "platform/render/blur_effect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../toolkit/toolkit_fixture.h"
#include "platform/render/render_device.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

constexpr int kW = 320, kH = 180;

class Blur : public ToolkitScene {
protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, kW, kH));
    }
    void TearDown() override {
        ToolkitScene::TearDown();
        PlatformRuntime::CloseDisplay();
        Screen::width = 1280;
        Screen::height = 720;
    }
    // A camera over `rect` of the screen showing pictures, flat fills and a turned card, blurred at 0.
    void Build(Rect rect) {
        Boot([rect] {
            auto* camera = GameObject::FindByPath("Camera");
            camera->GetComponent<Camera>()->rect = rect;
            camera->AddComponent<BlurEffect>();
            const char* names[] = {"bear", "Coin", "bg_water", "DoorLeft", "Power_5", "NoSuchSprite"};
            for (int i = 0; i < 6; ++i) {
                auto* g = GameObject::Create(std::string("Art") + std::to_string(i));
                g->transform.SetLocalPosition({-6.5f + i * 2.6f, (i % 3) * 1.7f - 1.7f, 0});
                if (i == 4) g->transform.SetLocalRotation(25);
                auto* s = g->AddComponent<Sprite>();
                s->SetSprite("ui", names[i]);
                s->size = {2.9f, 2.3f};
            }
        });
    }
    BlurEffect* Effect() { return driver->Find("Camera")->GetComponent<BlurEffect>(); }
    static std::vector<std::uint8_t> Frame() {
        PlatformRuntime::DrawFrame();
        return RenderDevice::ReadPixels().value_or(PngImage{}).rgba;
    }
    // The blur as SDL made it: the frame read back, each factor x factor block averaged into a small
    // picture, which SDL stretches smoothly back over the camera's part.
    static std::vector<std::uint8_t> SdlBlur(const std::vector<std::uint8_t>& sharp, SDL_Rect area,
                                             int factor) {
        const int sw = area.w / factor, sh = area.h / factor;
        std::vector<std::uint32_t> small(static_cast<std::size_t>(sw) * sh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                std::uint32_t sum[3] = {0, 0, 0};
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) {
                        const std::uint8_t* p =
                            &sharp[((area.y + y * factor + dy) * kW + area.x + x * factor + dx) * 4];
                        for (int k = 0; k < 3; ++k) sum[k] += p[k];
                    }
                const std::uint32_t n = static_cast<std::uint32_t>(factor * factor);
                small[y * sw + x] = 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
            }
        SDL_Renderer* r = RenderDevice::Native();
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sw, sh);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_UpdateTexture(t, nullptr, small.data(), sw * 4);
        SDL_Texture* target =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
        SDL_SetRenderTarget(r, target);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        std::vector<std::uint8_t> stretched(static_cast<std::size_t>(area.w) * area.h * 4);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, stretched.data(), area.w * 4);
        SDL_SetRenderTarget(r, nullptr);
        SDL_DestroyTexture(target);
        SDL_DestroyTexture(t);
        std::vector<std::uint8_t> out = sharp;
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x)
                for (int k = 0; k < 3; ++k)
                    out[((area.y + y) * kW + area.x + x) * 4 + k] = stretched[(y * area.w + x) * 4 + k];
        return out;
    }
};

TEST_F(Blur, BlocksStretchedBackAsSdlDidOverTheCamerasPartOnly) {
    // The whole screen, and a part whose sides no factor divides.
    for (const Rect rect : {Rect{0, 0, 1, 1}, Rect{0.1f, 0.2f, 0.55f, 0.6f}}) {
        Build(rect);
        // The camera's part in whole pixels, y down.
        const Rect px = driver->Find("Camera")->GetComponent<Camera>()->PixelRect();
        const SDL_Rect area{static_cast<int>(px.x), static_cast<int>(kH - px.y - px.height),
                            static_cast<int>(px.width), static_cast<int>(px.height)};
        // Factors 2, 3, 6, 11 and the largest, 32.
        for (const float size : {0.5f, 1.0f, 2.5f, 5.0f, 40.0f}) {
            SCOPED_TRACE(testing::Message() << "area " << area.w << "x" << area.h << " size " << size);
            Effect()->blurSize = 0;
            const auto sharp = Frame();
            Effect()->blurSize = size;
            const auto blurred = Frame();
            ASSERT_FALSE(blurred.empty());
            EXPECT_TRUE(blurred == SdlBlur(sharp, area, Effect()->Factor()))
                << "factor " << Effect()->Factor();
        }
    }
}

TEST_F(Blur, AStillSceneUnderAWholeScreenBlurPutsBackItsKeptPicture) {
    Build({0, 0, 1, 1});
    BlurEffect* blur = Effect();
    blur->blurSize = 1;
    // A box's camera above the blur, whose drawing changes every frame, changes nothing under it.
    driver->Find("Camera")->GetComponent<Camera>()->cullingMask = ~(1u << 5);
    MakeOverlayCamera("BoxCamera", 5);
    auto* box = GameObject::Create("Box");
    box->SetLayer(5);
    box->AddComponent<Sprite>()->SetSprite("ui", "Panel");
    const auto first = Frame();
    EXPECT_EQ(blur->Blurred(), 1);
    for (int frame = 1; frame <= 3; ++frame) {
        box->transform.SetLocalPosition({frame * 0.5f, 0, 0});
        const auto again = Frame();
        box->transform.SetLocalPosition({0, 0, 0});
        EXPECT_TRUE(Frame() == first) << "frame " << frame;
        EXPECT_FALSE(again == first);
    }
    EXPECT_EQ(blur->Blurred(), 1);
    EXPECT_EQ(blur->Reused(), 6);
    // The scene under it moves: blurred again, and what a fresh blur gives.
    driver->Find("Art0")->transform.SetLocalPosition({-6, 0.3f, 0});
    const auto moved = Frame();
    EXPECT_EQ(blur->Blurred(), 2);
    EXPECT_FALSE(moved == first);
    box->SetActive(false);
    blur->blurSize = 0;
    const auto sharp = Frame();
    blur->blurSize = 1;
    EXPECT_TRUE(Frame() == SdlBlur(sharp, {0, 0, kW, kH}, blur->Factor()));
}

}  // namespace
