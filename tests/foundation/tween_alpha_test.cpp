/*
 * Drives the alpha and colour tweens frame by frame through a headless driver and compares what
 * the drawables show with values worked out by hand. A tween either gets its nodes from Play,
 * which on a started tween shows the first value within the call, or has them placed in its list
 * before its first frame, in which it is resumed twice. A timed step lands once its counter has
 * passed the duration, and the end of the list is reported one frame after the last landing.
 */
#include "foundation/tween_alpha.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/tween_color.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"

namespace {

class TweenAlpha : public ::testing::Test {
protected:
    // The driver is declared before the object because members are built in this order. Its 0.125
    // s step is exact in binary, so sums of frames can be compared with ==.
    HeadlessDriver driver{nullptr, 0.125f};
    GameObject* object = GameObject::Create("Faded");
    Sprite* sprite = object->AddComponent<Sprite>();
};

}  // namespace

TEST_F(TweenAlpha, StepsLandOnTheirEndAndFinishAFrameLater) {
    auto* tween = object->AddComponent<Util_TweenAlpha>();
    int finished = 0;
    tween->_finishedEvent.AddListener([&] { ++finished; });
    driver.Step(1);
    tween->Play({{0, 1, 0.5f, 0, false}, {1, 0, 0.5f, 0, false}});
    std::vector<float> alphas{sprite->Alpha()};
    for (int i = 0; i < 9; ++i) {
        driver.Step(1);
        alphas.push_back(sprite->Alpha());
        EXPECT_EQ(finished, 0);
    }
    // Play itself gives 0.125 / 0.5 = 0.25; 0.5 s reaches 1, and the frame at 0.625 s lands on 1
    // again. The counter then restarts, so the next frame gives 0.75.
    EXPECT_EQ(alphas, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1, 0.75f, 0.5f, 0.25f, 0, 0}));
    EXPECT_FALSE(tween->IsDone());
    driver.Step(1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(tween->IsDone());
}

TEST_F(TweenAlpha, PlacedTweenRaisesStartAndFadesItsDescendantsWithChildren) {
    GameObject* child = GameObject::Create("child", object);
    auto* text = child->AddComponent<TextMesh>();
    GameObject* grand = GameObject::Create("grand", child);
    auto* picture = grand->AddComponent<SpriteRenderer>();
    auto* tween = object->AddComponent<Util_TweenAlpha>();
    tween->_children = true;
    tween->_autoDestroy = true;
    tween->_nodes = {{1, 0, 0.5f, 0, false}};
    int starts = 0;
    tween->_startEvent.AddListener([&] { ++starts; });
    Ref<GameObject> alive(object);
    driver.Step(1);
    EXPECT_EQ(starts, 1);
    // Two resumptions in the first frame make 0.25 s of 0.5 s, hence half alpha, also two levels
    // down.
    EXPECT_FLOAT_EQ(text->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(picture->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->Alpha(), 0.5f);
    driver.Step(3);
    EXPECT_FLOAT_EQ(picture->Alpha(), 0);
    EXPECT_TRUE(alive);
    driver.Step(1);
    EXPECT_FALSE(alive);
}

TEST_F(TweenAlpha, RandomPauseIsDrawnAgainOnEveryLoop) {
    auto source = std::make_unique<ScriptedRandom>();
    source->uniforms = {0.0, 1.0};  // 0.1 s, then 0.5 s
    Random::SetSource(std::move(source));
    auto* tween = object->AddComponent<Util_TweenAlpha>();
    tween->_loop = true;
    std::vector<std::int64_t> firstValueFrames;
    // 0.75 is the first value of each pass: 0.125 of 0.25 s, halfway from 0.5 to 1.
    tween->_alphaProgress.Add(nullptr, this, [&](float a) {
        if (a == 0.75f) firstValueFrames.push_back(Time::frameCount);
    });
    driver.Step(1);
    tween->Play({{0.5f, 1, 0.25f, 1, true}});
    driver.Step(10);
    Random::SetSource(nullptr);
    // The 0.1 s pause ends in the frame after Play; the looped 0.5 s pause puts the next start six frames on.
    EXPECT_EQ(firstValueFrames, (std::vector<std::int64_t>{2, 8}));
    EXPECT_FALSE(tween->IsDone());
}

TEST_F(TweenAlpha, ColorKeepsItsCounterAndAlpha2OnlyTouchesTheFirstDrawable) {
    auto* color = object->AddComponent<Util_TweenColor>();
    int starts = 0;
    color->_startEvent.AddListener([&] { ++starts; });
    driver.Step(1);
    color->Play(
        {{Color(0, 0, 0, 1), Color(1, 1, 1, 1), 0.25f, 0}, {Color(1, 1, 1, 1), Color(1, 0, 0, 1), 0.25f, 0}});
    EXPECT_EQ(starts, 1);
    driver.Step(2);
    EXPECT_EQ(sprite->GetColor(), Color(1, 1, 1, 1));
    driver.Step(1);  // 0.375 > 0.25: the second step lands at once
    EXPECT_EQ(sprite->GetColor(), Color(1, 0, 0, 1));

    GameObject* other = GameObject::Create("Other");
    auto* text = other->AddComponent<TextMesh>();
    text->SetColor(Color(0.2f, 0.4f, 0.6f, 1));
    auto* alpha2 = other->AddComponent<Util_TweenAlpha2>();
    alpha2->_nodes = {{1, 0.5f, 0.125f, 0}};
    driver.Step(2);
    // The tween writes alpha alone: red, green and blue keep their values.
    EXPECT_EQ(text->GetColor(), Color(0.2f, 0.4f, 0.6f, 0.5f));
}
