#include "platform/headless/headless_driver.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"

TEST(HeadlessDriver, FindsByPathReadsActiveFlagsAndTimesOutClearly) {
    HeadlessDriver driver([] {
        SceneManager::Register("S", [] {
            auto* root = GameObject::Create("Root");
            auto* child = GameObject::Create("child", root);
            GameObject::Create("grand", child);
            child->SetActive(false);
        });
    });
    ASSERT_TRUE(driver.Boot("S"));
    ASSERT_NE(driver.Find("Root/child/grand"), nullptr);
    EXPECT_TRUE(driver.IsActive("Root"));
    EXPECT_FALSE(driver.IsActive("Root/child/grand"));  // its parent is off
    EXPECT_TRUE(driver.Find("Root/child/grand")->ActiveSelf());
    EXPECT_FALSE(driver.IsActive("Root/missing"));
    EXPECT_EQ(GameObject::FindByPath("Root/child"), nullptr);  // scene searches skip inactive objects

    LogCapture log;
    EXPECT_FALSE(driver.RunUntil([] { return false; }, 0.5f));
    EXPECT_EQ(Time::frameCount, 30);
    EXPECT_TRUE(log.Contains("RunUntil"));
    EXPECT_TRUE(log.Contains("'S'"));
    EXPECT_TRUE(driver.RunUntil([] { return Time::frameCount >= 35; }, 1.0f));
    EXPECT_EQ(Time::frameCount, 35);
}

// The platform's input layer, once installed by an earlier test in this process, drains the queue in its
// own hook before any hook a test adds; so the order is read from the queue, and the frame must empty it.
TEST(HeadlessDriver, InjectedInputIsQueuedInOrderUntilTheFramesInputStep) {
    HeadlessDriver driver;
    GameObject* button = GameObject::Create("Button");
    int hook = Engine::AddHook(FrameHook::kInput, [] { HeadlessInput::Drain(); });
    driver.Press({10, 20}, 1);
    driver.Move({12, 22}, 1);
    driver.Release({12, 22}, 1);
    EXPECT_TRUE(driver.PressOn("Button"));
    EXPECT_FALSE(driver.PressOn("Nothing"));
    driver.Back();
    const std::vector<InjectedInput> seen = HeadlessInput::Drain();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].kind, InjectedInput::Kind::kPress);
    EXPECT_EQ(seen[0].finger, 1);
    EXPECT_EQ(seen[0].point, (Vector2{10, 20}));
    EXPECT_EQ(seen[1].kind, InjectedInput::Kind::kMove);
    EXPECT_EQ(seen[2].kind, InjectedInput::Kind::kRelease);
    EXPECT_EQ(seen[3].target.Get(), button);
    EXPECT_EQ(seen[4].kind, InjectedInput::Kind::kBack);
    for (const InjectedInput& in : seen) HeadlessInput::Push(in);
    EXPECT_FALSE(HeadlessInput::Empty());  // nothing is taken before the frame runs
    driver.Step(1);
    Engine::RemoveHook(hook);
    EXPECT_TRUE(HeadlessInput::Empty());
}
