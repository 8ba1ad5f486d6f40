/*
 * Checks the movement, scale and rotation tweens by stepping a headless driver and reading the
 * transform after the frames. A tween whose nodes are in place for its first frame is resumed
 * twice in it, so it is 0.25 s along when that frame ends, while one played after that frame shows
 * 0.125 s at once. The step counter is also tried alone, without frames, and the last tests cover
 * tweens whose object is destroyed while they run or are awaited.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/tween_move.h"
#include "foundation/tween_rotation.h"
#include "foundation/tween_scale.h"
#include "platform/headless/headless_driver.h"

namespace {

class TweenMotion : public ::testing::Test {
protected:
    // Built before the object below. Eighths of a second add up exactly, which the == comparisons
    // of positions need.
    HeadlessDriver driver{nullptr, 0.125f};
    GameObject* object = GameObject::Create("Tweened");
};

}  // namespace

// Each step's duration counts from the first step: with equal durations the second step lands at once.
TEST_F(TweenMotion, MoveKeepsItsCounterAcrossSteps) {
    auto* move = object->AddComponent<Util_TweenMove>();
    driver.Step(1);  // started with an empty list
    move->Play({{{0, 0, 0}, {1, 0, 0}, 0.5f, 0}, {{1, 0, 0}, {0, 0, 0}, 0.5f, 0}});
    std::vector<float> xs{object->transform.LocalPosition().x};
    // The limit of 20 values turns a tween that never finishes into a failed comparison instead of
    // an endless loop.
    while (!move->IsDone() && xs.size() < 20) {
        driver.Step(1);
        xs.push_back(object->transform.LocalPosition().x);
    }
    // 0.5 s gives 1 and 0.625 s lands there. The counter is not reset, so 0.75 s is already past
    // the second step's 0.5 s and x drops to 0; the last frame only finishes.
    EXPECT_EQ(xs, (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1, 0, 0}));
}

TEST_F(TweenMotion, AddedAndPlayedInOneFrameKeepsItsDuration) {
    driver.SetStep(1.0f / 60.0f);
    auto* scale = object->AddComponent<Util_TweenScale>();
    // Played before its first frame. If Play and the start both advanced the counter, a second
    // would take about half of its 60 frames.
    scale->Play({{{0, 0, 0}, {1, 1, 1}, 1.0f, 0}});
    int frames = 0;
    while (!scale->IsDone() && frames < 200) {
        driver.Step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 62, 2);  // a second of steps, the landing frame and the finishing frame
    EXPECT_EQ(object->transform.LocalScale(), Vector3(1, 1, 1));
}

TEST_F(TweenMotion, CountDownPauseDelaysTheStepByWholeFrames) {
    auto* move = object->AddComponent<Util_TweenMoveX>();
    move->_nodes = {{0, 1, 0.25f, 0.375f}};
    // Frame 1 resumes twice (at Start and at its end), counting 0.25 of the pause down; frame 2 ends it.
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        driver.Step(1);
        xs.push_back(object->transform.LocalPosition().x);
    }
    // The frame that ends the pause also moves the object: 0.125 / 0.25 = 0.5.
    EXPECT_EQ(xs, (std::vector<float>{0, 0.5f, 1, 1, 1}));
}

TEST_F(TweenMotion, MoveXRaisesFinishedBeforeTheLastValueAndDisableRewinds) {
    auto* move = object->AddComponent<Util_TweenMoveX>();
    std::vector<float> seenAtFinish;
    move->_onFinished.AddListener([&] { seenAtFinish.push_back(object->transform.LocalPosition().x); });
    move->Play({{0, 2, 0.25f, 0}});
    driver.Step(3);
    EXPECT_EQ(seenAtFinish, (std::vector<float>{2}));  // 0.125 gave 1, 0.25 gave 2, 0.375 lands and raises
    driver.Step(1);
    EXPECT_TRUE(move->IsDone());
    object->SetActive(false);
    EXPECT_EQ(move->_currentNodeIndex, 0);
}

TEST_F(TweenMotion, LoopingScalePausesASecondAndRaisesStartOnce) {
    auto* scale = object->AddComponent<Util_TweenScale>();
    scale->_loop = true;
    scale->_nodes = {
        {{1, 1, 1}, {2, 2, 2}, 0.1f, 0}, {{2, 2, 2}, {3, 3, 3}, 0.1f, 0}, {{3, 3, 3}, {4, 4, 4}, 0.1f, 0}};
    int starts = 0;
    scale->_startEvent.AddListener([&] { ++starts; });
    std::vector<float> xs;
    for (int i = 0; i < 16; ++i) {
        driver.Step(1);
        xs.push_back(object->transform.LocalScale().x);
    }
    // Each 0.1 s step lands in one resumption (two in the first frame: at Start and at its end); the third
    // frame finds the list over, the pause takes eight frames, then the list plays again.
    EXPECT_EQ(xs, (std::vector<float>{3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4}));
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(scale->IsDone());
}

TEST_F(TweenMotion, ScaleBounceOvershootsThenSettlesOnItsMaximum) {
    auto* bounce = object->AddComponent<Util_TweenScaleBounce>();
    float peak = 0;
    for (int i = 0; i < 40 && bounce->_state != Util_TweenScaleBounce::State::kDone; ++i) {
        driver.Step(1);
        // The top falls in the middle of the run, so the largest value seen is kept; the 40 frames
        // allow 5 s at most.
        peak = std::max(peak, object->transform.LocalScale().x);
    }
    EXPECT_FLOAT_EQ(peak, 1.1f);
    EXPECT_EQ(object->transform.LocalScale(), Vector3(1, 1, 1));
}

TEST_F(TweenMotion, RotationYRemovedAsItsSecondStepBecomesCurrent) {
    auto* rotation = object->AddComponent<Util_TweenRotationY>();
    rotation->_removeScriptWhenFinished = true;
    rotation->_nodes = {{0, 90, 0.2f, 0}, {90, 180, 0.2f, 0}};
    driver.Step(6);
    EXPECT_EQ(object->GetComponent<Util_TweenRotationY>(), nullptr);
    auto* z = object->AddComponent<Util_TweenRotationZ>();
    z->_nodes = {{0, 90, 0.25f, 0}};
    driver.Step(4);
    EXPECT_FLOAT_EQ(object->transform.LocalRotation(), 90);
}

TEST_F(TweenMotion, ZeroDurationsLandAtOnceEvenOnAZeroFrame) {
    Util_TweenSteps<Util_TweenMoveXNode> steps;
    steps._nodes = {{0, 4, 0, 0}, {4, 8, 1, 0}};
    steps.MakeCurrent(0);
    // Elapsed time over duration would be 0 / 0 here, so a step without length must count as
    // landed, with fraction 1.
    const auto landing = steps.Advance(0, false, false);
    EXPECT_EQ(landing.fraction, 1);
    EXPECT_TRUE(landing.advanced);
    EXPECT_EQ(steps._currentNodeIndex, 1);
    EXPECT_EQ(steps.Advance(0, false, false).fraction, 0) << "a zero frame moves a timed step nowhere";
}

TEST_F(TweenMotion, DestroyingTheObjectMidTweenEndsItQuietly) {
    auto* scale = object->AddComponent<Util_TweenScale>();
    auto* move = object->AddComponent<Util_TweenMove>();
    scale->Play({{{1, 1, 1}, {2, 2, 2}, 1, 0}});
    move->Play({{{0, 0, 0}, {1, 1, 0}, 1, 0}});
    driver.Step(2);
    Object::Destroy(object);
    driver.Step(3);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

namespace {
class MoveWaiter : public Component {
public:
    int finished = 0;
    // The Ref is taken by value and the list is a local, so both live in the coroutine's frame
    // while it is suspended. move is not used after the await because its object may be gone by
    // then.
    Routine Run(Ref<Util_TweenMove> move) {
        std::vector<Util_TweenMove::Node> list{{Vector3(0, 0, 0), Vector3(1, 0, 0), 0.25f, 0}};
        co_await move->PlayAsync(list);
        ++finished;
    }
};
}  // namespace

TEST_F(TweenMotion, PlayAsyncWaitsForTheEndOrForTheTweenToGo) {
    auto* waiter = GameObject::Create("Waiter")->AddComponent<MoveWaiter>();
    auto* move = object->AddComponent<Util_TweenMove>();
    waiter->StartRoutine(waiter->Run(move));
    driver.Step(2);
    EXPECT_EQ(waiter->finished, 0);
    driver.Step(2);
    EXPECT_EQ(waiter->finished, 1);
    EXPECT_TRUE(move->IsDone());

    GameObject* other = GameObject::Create("Other");
    waiter->StartRoutine(waiter->Run(other->AddComponent<Util_TweenMove>()));
    // The tween is destroyed before it can end. The waiter, on an object of its own, must still be
    // resumed, or finished would stay at 1.
    Object::Destroy(other);
    driver.Step(3);
    EXPECT_EQ(waiter->finished, 2);
}
