/*
 * Checks the mixer's voices with time advanced by hand: when a clip ends, how looping, pausing and
 * stopping change that, and how the volumes of voice, group and master combine. The mixer is
 * static, so each test opens it first and afterwards resets and closes it, leaving no voices or
 * volumes to the next. The suite's parameter goes straight to Open, and each test runs once per
 * mode.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs silent, and through SDL's dummy audio device when there is one, which must behave the same.
class Mixer : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { AudioMixer::Open(GetParam()); }
    void TearDown() override {
        AudioMixer::Reset();
        AudioMixer::Close();
    }
    // Advances in whole slices of dt, so it can run past the requested time by up to one slice.
    static void Step(float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds; t += dt) AudioMixer::Advance(dt);
    }
};

TEST_P(Mixer, ClipPlaysForItsLengthThenStops) {
    const float length = AudioMixer::ClipLength("Tap");
    ASSERT_GT(length, 0.1f);
    EXPECT_EQ(AudioMixer::ClipLength("Tap"), length);
    EXPECT_NE(AudioMixer::ClipLength("Tap"), AudioMixer::ClipLength("Vittoria"));

    const int voice = AudioMixer::Play("Tap", AudioGroup::kEffects);
    EXPECT_TRUE(AudioMixer::IsPlaying(voice));
    // Stops 0.05 s short, which leaves room for the overshoot of at most 1/60 s, about 0.017 s.
    // The next 0.1 s then carries the voice safely past its end.
    Step(length - 0.05f);
    EXPECT_TRUE(AudioMixer::IsPlaying(voice));
    Step(0.1f);
    EXPECT_FALSE(AudioMixer::IsPlaying(voice));
    EXPECT_EQ(AudioMixer::PlayingCount(), 0);
}

TEST_P(Mixer, LoopingAndPausedVoicesKeepPlaying) {
    const int music = AudioMixer::Play("MainMusic", AudioGroup::kMusic, true);
    const int effect = AudioMixer::Play("Carta", AudioGroup::kEffects);
    AudioMixer::Pause(effect);
    // Long enough for the music to end three times over if it did not loop, and for the effect to
    // end if pausing did not hold it.
    Step(AudioMixer::ClipLength("MainMusic") * 3 + AudioMixer::ClipLength("Carta"));
    EXPECT_TRUE(AudioMixer::IsPlaying(music));
    EXPECT_TRUE(AudioMixer::IsPaused(effect));
    AudioMixer::Resume(effect);
    Step(AudioMixer::ClipLength("Carta") + 0.05f);
    EXPECT_FALSE(AudioMixer::IsPlaying(effect));
    AudioMixer::Stop(music);
    EXPECT_FALSE(AudioMixer::IsPlaying(music));
    EXPECT_EQ(AudioMixer::Play("", AudioGroup::kEffects), 0);
}

TEST_P(Mixer, VolumesApplyPerGroup) {
    const int music = AudioMixer::Play("MainMusic", AudioGroup::kMusic, true, 0.5f);
    const int effect = AudioMixer::Play("Tap", AudioGroup::kEffects, true);
    AudioMixer::SetGroupDb(AudioGroup::kEffects, AudioMixer::kSilentDb);
    EXPECT_FLOAT_EQ(AudioMixer::EffectiveVolume(music), 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::EffectiveVolume(effect), 0.0f);
    EXPECT_TRUE(AudioMixer::IsPlaying(effect));  // muted, not stopped

    AudioMixer::SetGroupDb(AudioGroup::kEffects, 0);
    AudioMixer::SetGroupDb(AudioGroup::kMusic, -6.0f);
    // Decibels become a factor of 10^(dB/20): -6 dB is about 0.501, so the voice at 0.5 comes out
    // near 0.251.
    EXPECT_NEAR(AudioMixer::EffectiveVolume(music), 0.5f * std::pow(10.0f, -6.0f / 20), 1e-4);
    EXPECT_FLOAT_EQ(AudioMixer::EffectiveVolume(effect), 1.0f);

    AudioMixer::SetMasterVolume(0);
    EXPECT_FLOAT_EQ(AudioMixer::EffectiveVolume(effect), 0.0f);
    // Ends the music voices only; the effect plays on, though the master volume of 0 makes it
    // inaudible.
    AudioMixer::StopGroup(AudioGroup::kMusic);
    EXPECT_FALSE(AudioMixer::IsPlaying(music));
    EXPECT_TRUE(AudioMixer::IsPlaying(effect));
}

INSTANTIATE_TEST_SUITE_P(Modes, Mixer, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Silent" : "Device"; });

}  // namespace
