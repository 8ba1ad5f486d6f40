/*
 * Covers three parts of the toolkit that depend on time or on drawing: tweens that move an object,
 * sprites cut from part of a picture, and the length of a sound on a silent mixer. The driver
 * advances time in fixed steps, so positions and durations can be checked closely. The sprite test
 * opens a small display, takes a screenshot and reads single pixels back from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/audio/audio_mixer.h"
#include "platform/engine/time.h"
#include "platform/formats/png.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/sprite_renderer.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/position_tween.h"
#include "platform/toolkit/sprite_from_rect.h"
#include "toolkit_fixture.h"

namespace {

class PositionTweenScene : public ToolkitScene {};

TEST_F(PositionTweenScene, SineOutLeadsLinearAndLandsWithOneCallback) {
    Boot([] {
        auto* parent = GameObject::Create("Parent");
        parent->transform.SetLocalPosition({1, 0, 0});
        GameObject::Create("Mover", parent);
    });
    GameObject* mover = driver->Find("Parent/Mover");
    int calls = 0;
    float xAtCall = 0;
    // The target is a world position. The callback stores x at the moment it runs, which shows
    // that the mover has already landed by then.
    PositionTween* tween = PositionTween::MoveTo(mover, {7, 2, 0}, 1.0f, Ease::kSineOut,
                                                 [&] { ++calls, xAtCall = mover->transform.Position().x; });
    ASSERT_NE(tween, nullptr);
    // Watches the tween without keeping it alive, so it can tell later that the tween has removed
    // itself.
    Ref<PositionTween> ref(tween);
    // The first step runs inside the call.
    EXPECT_GT(mover->transform.Position().x, 1.0f);
    driver->RunFor(0.5f);
    const float x = mover->transform.Position().x;
    const float linear = 1 + 6 * 0.5f;
    // Half way, sine-out has covered sin(45 degrees) = 0.707 of the distance: about 1 + 6 * 0.707
    // = 5.24, against 4 for linear. The margin of 0.5 leaves room for a step more or less.
    EXPECT_GT(x, linear + 0.5f) << "sine-out is well ahead of linear half way";
    EXPECT_LT(x, 7.0f);
    EXPECT_EQ(calls, 0);
    // Brings the total to 1.1 seconds, just past the tween's one second.
    driver->RunFor(0.6f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(xAtCall, 7.0f);
    EXPECT_FLOAT_EQ(mover->transform.Position().y, 2.0f);
    EXPECT_FLOAT_EQ(mover->transform.LocalPosition().x, 6.0f) << "world position, through the parent";
    EXPECT_FALSE(ref) << "a finished tween removes itself";
    driver->RunFor(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(PositionTweenScene, EasingTableAndStopAndZeroTime) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Times outside 0 to 1 are held to the ends, so 2 gives 1 and -1 gives 0.
    const Case cases[] = {
        {Ease::kSineOut, 0, 0}, {Ease::kSineOut, 1, 1},        {Ease::kSineOut, 0.5f, 0.70711f},
        {Ease::kSineOut, 2, 1}, {Ease::kLinear, 0.25f, 0.25f}, {Ease::kSineIn, 0.5f, 0.29289f},
        {Ease::kSineIn, 1, 1},  {Ease::kLinear, -1, 0}};
    for (const Case& c : cases) EXPECT_NEAR(PositionTween::Apply(c.ease, c.t), c.expected, 1e-4f);

    Boot([] { GameObject::Create("A"); });
    GameObject* a = driver->Find("A");
    int calls = 0;
    // With a duration of zero the object is placed and the callback run inside the call; no frame
    // is stepped before the checks.
    PositionTween::MoveTo(
        a, {3, 0, 0}, 0, Ease::kSineOut, [&] { ++calls; }, true);
    EXPECT_FLOAT_EQ(a->transform.LocalPosition().x, 3.0f);
    EXPECT_EQ(calls, 1);

    PositionTween* t = PositionTween::MoveTo(
        a, {-3, 0, 0}, 1, Ease::kLinear, [&] { ++calls; }, true);
    driver->RunFor(0.3f);
    t->Stop();
    const float stoppedAt = a->transform.LocalPosition().x;
    driver->RunFor(1.0f);
    EXPECT_FLOAT_EQ(a->transform.LocalPosition().x, stoppedAt);
    // The one call counted here is from the zero-time move above.
    EXPECT_EQ(calls, 1) << "a stopped tween never calls back";
}

// Adds a real 320 by 180 display and a screenshot file to the scene. The process id in the file
// name keeps test processes running side by side from overwriting each other's picture.
class CutSpriteScene : public ToolkitScene {
protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, 320, 180));
        file = std::filesystem::temp_directory_path() / ("kotril_cut_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        // The scene goes first, while the display that its sprites were drawn on is still open.
        ToolkitScene::TearDown();
        PlatformRuntime::CloseDisplay();
        std::filesystem::remove(file);
        // Screen is static, so the size used by the other scenes is put back after the small
        // display.
        Screen::width = 1280;
        Screen::height = 720;
    }
    std::filesystem::path file;
};

// 8 x 4 pixels: the left half red, the right half blue.
std::shared_ptr<Picture> TwoColours() {
    PngImage image;
    image.width = 8;
    image.height = 4;
    image.rgba.resize(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Four bytes per pixel, row after row: x = 5, y = 1 starts at byte (8 + 5) * 4 = 52.
            // Green is not set and stays at the zero that resize gave it.
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * 8 + x) * 4)];
            p[0] = x < 4 ? 255 : 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    return Picture::FromImage(image);
}

TEST_F(CutSpriteScene, NewSpriteShowsOnlyTheSourceRectangleAroundItsOwnPivot) {
    auto source = SpriteFrame::FromPicture(TwoColours(), {0, 0}, 1, "card");
    // Selects the blue right half only, so any red in the screenshot would come from outside the
    // rectangle.
    source->rect = PixelRect{4, 0, 4, 4};
    auto cut = SpriteFromRect::Make(source.get());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->picture, source->picture) << "the same picture, not a copy";
    // The source was made with its pivot at {0, 0}; the cut sprite gets its own in the middle.
    EXPECT_FLOAT_EQ(cut->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(cut->WorldSize().x, 4.0f);
    EXPECT_FLOAT_EQ(cut->WorldSize().y, 4.0f);

    Boot([cut] { GameObject::Create("Banner")->AddComponent<SpriteRenderer>()->sprite = cut; });
    ASSERT_TRUE(HeadlessTouch::Screenshot(file));
    auto shot = Png::ReadFile(file);
    ASSERT_TRUE(shot.has_value());
    // 18 pixels per unit: the 4-unit square spans 72 pixels around the centre (160, 90).
    auto pixel = [&](int x, int y) {
        return &shot->rgba[static_cast<std::size_t>((y * shot->width + x) * 4)];
    };
    // The square runs from x = 124 to x = 196, so 130 and 190 lie just inside its edges and 110
    // lies outside.
    for (int x : {130, 160, 190}) {
        EXPECT_GT(pixel(x, 90)[2], 200) << "x=" << x;
        EXPECT_LT(pixel(x, 90)[0], 50) << "x=" << x;
    }
    EXPECT_LT(pixel(110, 90)[2], 200) << "outside the square nothing is drawn";

    EXPECT_EQ(SpriteFromRect::Make(nullptr), nullptr);
    // A whole-picture source and a rectangle past the edge stay inside the picture.
    auto whole = SpriteFromRect::Make(SpriteFrame::FromPicture(TwoColours(), {0, 0}, 1).get());
    EXPECT_EQ(whole->rect.w, 8);
    // Starting at x = 6 in a picture 8 wide leaves 2 of the 10 pixels asked for, and the height of
    // 9 is cut to the picture's 4.
    source->rect = PixelRect{6, 0, 10, 9};
    EXPECT_EQ(SpriteFromRect::Make(source.get())->rect.w, 2);
    EXPECT_EQ(SpriteFromRect::Make(source.get())->rect.h, 4);
}

// Checks that an effect on a silent mixer still lasts as long as its clip, so that code waiting
// for a sound to end keeps its timing without audio output.
TEST_F(PositionTweenScene, SilentMixerPlaysAnEffectForItsClipLength) {
    Boot([] {});
    ASSERT_TRUE(AudioMixer::IsSilent());
    const float length = AudioMixer::ClipLength("04 Che la sfida");
    // The run below stops 0.1 seconds before the end, so the clip has to be longer than that.
    ASSERT_GT(length, 0.1f);
    const int voice = AudioMixer::Play("04 Che la sfida", AudioGroup::kEffects);
    const float began = Time::time;
    driver->RunFor(length - 0.1f);
    EXPECT_TRUE(AudioMixer::IsPlaying(voice));
    ASSERT_TRUE(driver->RunUntil([voice] { return !AudioMixer::IsPlaying(voice); }, length));
    // The end is noticed only at a frame boundary, so two steps of difference are allowed.
    EXPECT_NEAR(Time::time - began, length, 2 * driver->StepSeconds());
    AudioMixer::Reset();
}

}  // namespace
