/*
 * Checks how Util_CameraBlur moves a BlurEffect between clear and full blur over time and when it
 * reports the end. The fixture puts both components on one camera and records each report with its
 * frame number. The driver steps 0.1 seconds a frame, so a fade's length in seconds gives its
 * length in frames.
 */
#include "foundation/camera_blur.h"

#include <gtest/gtest.h>

#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"

namespace {

class CameraBlur : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* camera = GameObject::Create("Camera");
        effect = camera->AddComponent<BlurEffect>();
        blur = camera->AddComponent<Util_CameraBlur>();
        blur->OnCameraBlurFadeInDone.Add(this, &CameraBlur::InDone);
        blur->OnCameraBlurFadeOutDone.Add(this, &CameraBlur::OutDone);
        blur->_finishedEventOut.AddListener([this] { ++outList; });
        driver.Step();
    }
    void InDone() { events.push_back("in@" + std::to_string(Time::frameCount)); }
    void OutDone() { events.push_back("out@" + std::to_string(Time::frameCount)); }

    HeadlessDriver driver{nullptr, 0.1f};
    BlurEffect* effect = nullptr;
    Util_CameraBlur* blur = nullptr;
    std::vector<std::string> events;
    int outList = 0;
};

TEST_F(CameraBlur, FadeInReachesFullBlurThenReportsOneFrameLater) {
    EXPECT_EQ(Util_CameraBlur::getInstance(), blur);
    EXPECT_FLOAT_EQ(effect->blurSize, 1);
    blur->FadeIn(0.5f);
    EXPECT_FLOAT_EQ(blur->Progress(), 0);
    const long started = Time::frameCount;
    // Five frames of 0.1 s fill the 0.5 s fade. The blur is then full but nothing is reported
    // until the sixth frame.
    driver.Step(5);
    EXPECT_NEAR(effect->blurSize, 1, 1e-5f);
    EXPECT_NEAR(blur->Progress(), 1, 1e-5f);
    EXPECT_TRUE(events.empty());
    driver.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"in@" + std::to_string(started + 6)}));
    EXPECT_TRUE(effect->Enabled());
}

TEST_F(CameraBlur, FadeOutReusesTheLastTimeAndSwitchesTheEffectOff) {
    blur->FadeIn(0.3f);
    driver.Step(10);
    events.clear();
    // A time of 0 keeps the 0.3 s of the fade before. After two frames 0.2 of 0.3 s is gone,
    // leaving a blur of 1/3.
    blur->FadeOut(0);
    driver.Step(2);
    EXPECT_NEAR(effect->blurSize, 1 - 2 / 3.0f, 1e-4f);
    driver.Step(2);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(effect->Enabled());
    EXPECT_FLOAT_EQ(effect->blurSize, 0);
    EXPECT_EQ(outList, 1);
}

TEST_F(CameraBlur, ANewFadeStopsTheRunningOne) {
    blur->FadeOut(1);
    driver.Step(3);
    blur->FadeIn(0.2f);
    // The 1 s fade-out would have ended within these 20 frames, so a fade still running beside the
    // new one would show up as an "out" event.
    driver.Step(20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].substr(0, 3), "in@");
    EXPECT_EQ(outList, 0);
    EXPECT_TRUE(effect->Enabled());
    EXPECT_FLOAT_EQ(effect->blurSize, 1);
}

TEST(CameraBlurStart, ClearsOnceAfterItsDelay) {
    HeadlessDriver driver(nullptr, 0.1f);
    GameObject* camera = GameObject::Create("Camera");
    auto* effect = camera->AddComponent<BlurEffect>();
    {
        // The start settings are assigned inside the scope, so that they are in place before the
        // component starts.
        BuildScope build;
        auto* blur = camera->AddComponent<Util_CameraBlur>();
        blur->_fadeOutAtStart = true;
        blur->_delayStart = 0.5f;
        blur->_timeAction = 0.2f;
    }
    // Four frames make 0.4 s, still inside the 0.5 s delay. The next ten cover the rest of it and
    // the 0.2 s fade.
    driver.Step(4);
    EXPECT_FLOAT_EQ(effect->blurSize, 1);
    driver.Step(10);
    EXPECT_FALSE(effect->Enabled());
    EXPECT_FLOAT_EQ(effect->blurSize, 0);
}

}  // namespace
