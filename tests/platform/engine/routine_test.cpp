/*
 * Steps coroutines frame by frame through the headless driver and checks when they start, resume
 * and stop. The routines write notes stamped with the frame number into one shared list, so
 * comparing that list checks both order and timing. A routine belongs to the Host component that
 * started it, and ends when that object is switched off or destroyed. The frame step of 0.125 s is
 * exact in binary, so sums of steps meet the waiting times without rounding.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"

namespace {
// Global because the routines are free functions that cannot reach the fixture; SetUp empties it
// before each test.
std::vector<std::string> g_log;
void Note(const std::string& what) {
    g_log.push_back(std::to_string(Time::frameCount) + " " + what);
}

class Host : public Component {};

Routine Wait(float seconds) {
    Note("wait begins");
    co_await WaitForSeconds(seconds);
    Note("wait ends");
}

// The completion is taken by value, so it lives in the coroutine's own frame across the wait.
// Completing the caller's copy still wakes this routine, so copies share one state.
Routine Child(Completion done) {
    Note("child begins");
    co_await done;
    Note("child ends");
}

Routine Parent(Completion done) {
    Note("parent begins");
    co_await Child(done);
    Note("parent resumes");
}

Routine Forever() {
    for (;;) {
        Note("tick");
        co_await NextFrame();
    }
}

Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("broken reply");
}

Routine AtEndOfFrame() {
    co_await EndOfFrame();
    Note("end of frame");
}

struct RoutineTest : ::testing::Test {
    // Declared before the host, as members are initialised in order and the object is to be
    // created with the driver already in place.
    HeadlessDriver driver{nullptr, 0.125f};
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    void SetUp() override { g_log.clear(); }
};
}  // namespace

TEST_F(RoutineTest, StartsAtOnceAndWaitsForSecondsOnFrameTime) {
    host->StartRoutine(Wait(0.5f));
    EXPECT_EQ(g_log, std::vector<std::string>{"0 wait begins"});
    driver.Step(3);
    // Three steps make 0.375 s, still short of the half second.
    ASSERT_EQ(g_log.size(), 1u);
    driver.Step(1);  // 4 x 0.125 = 0.5
    EXPECT_EQ(g_log.back(), "4 wait ends");
}

TEST_F(RoutineTest, EndOfFrameRunsAfterDrawing) {
    int hook = Engine::AddHook(FrameHook::kDraw, [] { Note("draw"); });
    host->StartRoutine(AtEndOfFrame());
    driver.Step(1);
    // The hook is registered with the engine and not with the fixture, so it is taken out by hand.
    Engine::RemoveHook(hook);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 draw", "1 end of frame"}));
}

TEST_F(RoutineTest, AwaitingAChildResumesWhenItEndsOnACompletion) {
    Completion done;
    host->StartRoutine(Parent(done));
    driver.Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"0 parent begins", "0 child begins"}));
    done.Complete();
    // Completing runs nothing by itself: the child goes on in the next frame, 3, and the parent
    // follows within that same frame.
    driver.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"0 parent begins", "0 child begins", "3 child ends",
                                               "3 parent resumes"}));
    EXPECT_EQ(Routines::RunningCount(), 0u);

    // Stopping the caller stops the child it awaits; other routines run on.
    g_log.clear();
    Completion never;
    RoutineHandle parent = host->StartRoutine(Parent(never));
    RoutineHandle independent = host->StartRoutine(Forever());
    // The awaited child counts as a routine of its own, beside its parent and the independent one.
    EXPECT_EQ(Routines::RunningCount(), 3u);
    parent.Stop();
    // Stopping takes effect at once, without a step: parent and child are both gone.
    EXPECT_EQ(Routines::RunningCount(), 1u);
    EXPECT_TRUE(independent.IsRunning());
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
    RoutineHandle h = host->StartRoutine(Forever());
    driver.Step(1);
    host->GetGameObject()->SetActive(false);
    host->GetGameObject()->SetActive(true);  // back on in the same frame: the routine stays stopped
    driver.Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"0 tick", "1 tick"}));
    EXPECT_FALSE(h.IsRunning());

    g_log.clear();
    h = host->StartRoutine(Forever());
    Object::Destroy(host->GetGameObject());
    driver.Step(2);
    // Three frames have passed when the second routine starts, so its first tick is stamped 3.
    // Destruction comes before it can tick again.
    EXPECT_EQ(g_log, std::vector<std::string>{"3 tick"});
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host->GetGameObject()->SetActive(false);
    LogCapture log;
    EXPECT_FALSE(host->StartRoutine(Forever()));
    // Calling Forever only creates the coroutine; its body begins when it is started, so a refusal
    // leaves no tick.
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(log.Contains("Host"));
}

TEST_F(RoutineTest, AnEscapingExceptionIsLoggedWithItsOwner) {
    LogCapture log;
    host->StartRoutine(Throws());
    RoutineHandle other = host->StartRoutine(Forever());
    driver.Step(2);
    EXPECT_TRUE(log.Contains("Host"));
    EXPECT_TRUE(log.Contains("broken reply"));
    EXPECT_TRUE(other.IsRunning());  // the frame loop carries on
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingFollowScaledTime) {
    int once = 0, repeated = 0;
    // The handlers refer to local variables, so no call may still be pending when the test body
    // ends.
    host->RegisterMessage("Once", [&] { ++once; });
    host->RegisterMessage("Tick", [&] { ++repeated; });
    host->Invoke("Once", 0.25f);
    // The first call comes after 0.25 s and later ones every 0.5 s, so at 0.25, 0.75, 1.25 and so
    // on.
    host->InvokeRepeating("Tick", 0.25f, 0.5f);
    driver.Step(1);
    EXPECT_EQ(once, 0);
    driver.Step(1);  // 0.25
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 1);
    driver.Step(4);  // 0.75
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 2);
    host->CancelInvoke("Tick");
    // Another full second, in which the calls due at 1.25 and 1.75 would have shown.
    driver.Step(8);
    EXPECT_EQ(repeated, 2);
    EXPECT_FALSE(host->IsInvoking());
}
