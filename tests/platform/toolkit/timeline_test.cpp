/*
 * Plays clips on a "Door" object and checks position, alpha, event times and the end of play. A
 * clip holds curves and timed events; it starts either by name through Play or through a rule that
 * ties a bool parameter's value to a clip. Times are compared with the engine clock, so the
 * results depend on the driver's step.
 */
#include "platform/toolkit/timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/time.h"
#include "toolkit_fixture.h"

namespace {

using TimelineTest = ToolkitScene;

// A timeline on "Door": moves x from 0 to 2 over 1 s, fires "Opened" at 0.5 s.
Timeline* MakeDoor(float speed) {
    auto* door = GameObject::Create("Door");
    auto* timeline = door->AddComponent<Timeline>();
    TimelineClip open;
    open.name = "Open";
    open.position.Add(0, {0, 0, 0});
    open.position.Add(1, {2, 0, 0});
    open.events.push_back({0.5f, "Opened"});
    timeline->AddClip(open);
    timeline->speed = speed;
    return timeline;
}

struct Fired {
    std::vector<float> at;
};

TEST_F(TimelineTest, EventFiresOnceAtItsTimeAndSpeedTwoHalvesIt) {
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        Boot([speed] { MakeDoor(speed); });
        auto* timeline = driver->Find("Door")->GetComponent<Timeline>();
        Fired fired;
        int finished = 0;
        timeline->OnEvent.Add(timeline, &fired, [&fired](std::string name) {
            if (name == "Opened") fired.at.push_back(Time::time);
        });
        timeline->OnFinished.Add(timeline, &finished, [&finished](std::string) { ++finished; });
        ASSERT_TRUE(timeline->Play("Open"));
        const float start = Time::time;
        // Covers 0.25 s of clip time at either speed, a quarter of the way from 0 to 2, hence x
        // near 0.5.
        driver->RunFor(0.25f / speed);
        EXPECT_NEAR(driver->Find("Door")->transform.LocalPosition().x, 0.5f, 0.05f);
        driver->RunFor(2);
        ASSERT_EQ(fired.at.size(), 1u);
        // At speed 2 the event is due 0.25 s after the start. It can fire only on a frame, so it
        // may be one step off, with 1% more for float rounding.
        EXPECT_NEAR(fired.at[0] - start, 0.5f / speed, driver->StepSeconds() * 1.01f);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(timeline->IsPlaying());
        EXPECT_FLOAT_EQ(driver->Find("Door")->transform.LocalPosition().x, 2);
    }
}

TEST_F(TimelineTest, ParametersChooseTheTimelineAndEventsCallMethodsByName) {
    int opened = 0;
    Boot([&opened] {
        auto* timeline = MakeDoor(1);
        TimelineClip closed;
        closed.name = "Closed";
        closed.alpha.Add(0, 1);
        closed.alpha.Add(0.5f, 0);
        timeline->AddClip(closed);
        timeline->AddRule("open", true, "Open");
        timeline->AddRule("open", false, "Closed");
        // The "Closed" clip animates alpha, which is read back from this sprite at the end.
        timeline->GetGameObject()->AddComponent<Sprite>()->SetSprite("Door");
        timeline->RegisterMessage("Opened", [&opened] { ++opened; });
    });
    auto* timeline = driver->Find("Door")->GetComponent<Timeline>();
    timeline->SetBool("open", true);
    EXPECT_EQ(timeline->CurrentClip(), "Open");
    timeline->SetBool("open", true);  // unchanged: keeps playing where it is
    driver->RunFor(0.75f);
    EXPECT_EQ(opened, 1);
    // At 0.75 s "Open" has passed its event but not its end at 1 s, so this switches clips in
    // mid-play.
    timeline->SetBool("open", false);
    EXPECT_EQ(timeline->CurrentClip(), "Closed");
    driver->RunFor(1);
    EXPECT_FLOAT_EQ(driver->Find("Door")->GetComponent<Sprite>()->Alpha(), 0);
    EXPECT_FALSE(timeline->Play("Missing"));
}

}  // namespace
