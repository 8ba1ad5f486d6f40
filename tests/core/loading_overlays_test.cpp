// Door transitions, the loading overlay and the wait label, stepped headless.
#include <gtest/gtest.h>

#include "core/attendere.h"
#include "core/game_loading.h"
#include "core/loading_closing.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

// The doors wait half a second and then slide for a third of a second. The finished event must
// fire a single time, whatever the frame length.
TEST(LoadingClosing, OpensOnceEvenWhenAStepLandsExactlyOnOne) {
    // At 1/48 s a frame advances the slide by 1/16, which binary floats hold exactly, so the sum
    // can land precisely on 1. At 1/60 s the step is 0.05, which has no exact binary form.
    for (float step : {1.0f / 48.0f, 1.0f / 60.0f}) {
        HeadlessDriver driver(nullptr, step);
        auto* root = GameObject::Create("Doors");
        auto* left = GameObject::Create("Left", root);
        auto* right = GameObject::Create("Right", root);
        auto* doors = root->AddComponent<KOTRIL_LoadingClosing>();
        doors->_Left = left;
        doors->_Right = right;
        int raised = 0;
        double at = 0;
        doors->_finishedEvent.AddListener([&] {
            ++raised;
            at = Time::timeAsDouble;
        });
        driver.RunFor(2);
        EXPECT_EQ(raised, 1) << step;
        // 0.5 + 0.333 is about 0.833 s, with three frames of slack for starting and rounding.
        EXPECT_NEAR(at, 0.5 + 1.0 / 3.0, 3 * step) << step;
        EXPECT_FALSE(driver.Exists("Doors")) << step;
    }
}

// Only the left door is assigned, so this also runs the doors with one half unset.
TEST(LoadingClosing, PlacedDisabledWaitsForEnable) {
    HeadlessDriver driver;
    auto* audio = GameObject::Create("Audio")->AddComponent<Util_AudioManager>();
    audio->_sounds = Util_AudioManager::BuiltInSounds();
    auto* root = GameObject::Create("Doors");
    auto* left = GameObject::Create("Left", root);
    auto* doors = root->AddComponent<KOTRIL_LoadingClosing>();
    doors->_Left = left;
    doors->_enable = false;
    // Keeps the object alive after the finish, so the door's final position can still be read.
    doors->_destroyWhenFinished = false;
    int raised = 0;
    doors->_finishedEvent.AddListener([&] { ++raised; });
    driver.RunFor(2);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(left->transform.LocalPosition().x, 0);
    EXPECT_FALSE(Util_AudioManager::IsSfxPlay("Porta_Apre"));
    doors->Enable();
    driver.Step(1);
    EXPECT_TRUE(Util_AudioManager::IsSfxPlay("Porta_Apre"));  // the doors are heard as they start to open
    // About 0.47 s after enabling, the half-second wait is still on, so the sound plays while the
    // door has not moved. The next half second passes 0.833 s and leaves the door at -8.
    driver.RunFor(0.45f);
    EXPECT_EQ(left->transform.LocalPosition().x, 0);
    driver.RunFor(0.5f);
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(left->transform.LocalPosition().x, -8);
    AudioMixer::Reset();
}

namespace {
// Bundles the parts of an overlay that the tests read. The pointers are not owned and are valid
// only while the overlay's object exists.
struct Overlay {
    KOTRIL_GameLoading* loading;
    ProgressBar* bar;
    Sprite* fill;
};
Overlay MakeOverlay() {
    auto* g = GameObject::Create("Loading");
    auto* fill = GameObject::Create("Bar", g)->AddComponent<Sprite>();
    auto* bar = g->AddComponent<ProgressBar>();
    auto* loading = g->AddComponent<KOTRIL_GameLoading>();
    loading->_progressBar = bar;
    loading->_bar = fill;
    loading->_text = GameObject::Create("Text", g)->AddComponent<TextMesh>();
    return {loading, bar, fill};
}
}  // namespace

TEST(GameLoading, StepsFillTheBarAndNothingToBuildShowsItFull) {
    HeadlessDriver driver;
    Overlay o = MakeOverlay();
    EXPECT_EQ(KOTRIL_GameLoading::Instance(), o.loading);
    o.loading->SetMaxSteps(2);
    // One call more than the maximum: the count must stop at 2, or the bar would go past full.
    for (int i = 0; i < 3; ++i) o.loading->NextSteps();
    driver.Step(1);
    EXPECT_EQ(o.loading->CurrentSteps(), 2);
    EXPECT_EQ(o.bar->Value(), 1.0f);
    // Raising the maximum keeps the steps already made, so the bar falls back to 2 / 4 = 0.5.
    o.loading->SetMaxSteps(4);
    driver.Step(1);
    EXPECT_EQ(o.bar->Value(), 0.5f);
    // A maximum of zero has no ratio to compute; the bar is shown full, as there is nothing left
    // to wait for.
    o.loading->SetMaxSteps(0);
    driver.Step(1);
    EXPECT_EQ(o.bar->Value(), 1.0f);
}

TEST(GameLoading, HideFadesOutInTwoSecondsThenRaisesAndGoes) {
    HeadlessDriver driver;
    Overlay o = MakeOverlay();
    int raised = 0;
    o.loading->_finishedEvent.AddListener([&] { ++raised; });
    // Hide starts a fade of two seconds. The checks at 1.9 s and 2.1 s bracket its end, where the
    // event fires, the instance clears and the object goes.
    o.loading->Hide();
    driver.RunFor(1.9f);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(KOTRIL_GameLoading::Instance());
    driver.RunFor(0.2f);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(KOTRIL_GameLoading::Instance(), nullptr);
    EXPECT_FALSE(driver.Exists("Loading"));
}

TEST(Attendere, FirstCycleShowsThePlainTextHalfASecondThenOneSecond) {
    HeadlessDriver driver(nullptr, 0.05f);
    auto* g = GameObject::Create("Wait");
    auto* label = g->AddComponent<KOTRIL_Attendere>();
    auto* text = g->AddComponent<TextMesh>();
    label->_text = text;
    // Fetched through the same text table, so the expected strings hold whichever language is
    // active.
    std::string base = Util_Texts::getText(20000);
    std::vector<std::string> shown;
    for (int i = 0; i < 140; ++i) {  // 7 s in 0.05 s frames
        driver.Step(1);
        // Repeated frames collapse into one entry, so the list records the order of the texts and
        // how many changes fit into seven seconds. The first frame is always recorded, even when
        // the label is blank.
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    }
    // Text changes at 0.5 s intervals: plain, ., .., ... (held 1 s), plain (1 s), ., .., ...
    std::vector<std::string> expected = {"",   base,       base + ".",  base + "..",  base + "...",
                                         base, base + ".", base + "..", base + "...", base};
    EXPECT_EQ(shown, expected);
}

// The halves report separately and in either order; the one-second wait begins with the later
// report.
TEST(LoadingOpening, RaisesOnceASecondAfterTheLaterHalfFinished) {
    HeadlessDriver driver;
    auto* root = GameObject::Create("Doors");
    auto* left = GameObject::Create("Left", root);
    auto* right = GameObject::Create("Right", root);
    auto* leftHalf = left->AddComponent<KOTRIL_LoadingLeftOpen>();
    auto* rightHalf = right->AddComponent<KOTRIL_LoadingRightOpen>();
    auto* doors = root->AddComponent<KOTRIL_LoadingOpening>();
    doors->_animatorLeft = left;
    doors->_animatorRight = right;
    int dust = 0;
    // Counts the dust objects built, to show at the end that repeated reports do not build
    // another.
    doors->_particlesDust = Template("Dust", [&](GameObject* parent) {
        ++dust;
        return GameObject::Create("Dust", parent);
    });
    int raised = 0;
    doors->_finishedEvent.AddListener([&] { ++raised; });
    // Sent by name, while the left half below is called directly; both routes must count as a
    // report. One half alone must not finish the doors, however long it waits.
    right->SendMessage("AnimationFinished");
    driver.RunFor(1.5f);
    EXPECT_EQ(raised, 0);
    leftHalf->AnimationFinished();
    // The wait counts from the left half's report, so 0.9 s is too early and 1.1 s is enough.
    driver.RunFor(0.9f);
    EXPECT_EQ(raised, 0);
    driver.RunFor(0.2f);
    EXPECT_EQ(raised, 1);
    // Late repeats from both halves must not start a second wait or raise the event again.
    leftHalf->AnimationFinished();
    rightHalf->AnimationFinished();
    driver.RunFor(2);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(dust, 1);
}
