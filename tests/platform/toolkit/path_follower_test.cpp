// The path follower: speed in units per second across waypoints, the end of the route, a replay.
#include "platform/toolkit/path_follower.h"

#include "toolkit_fixture.h"

namespace {

class PathFollowing : public ToolkitScene {};

TEST_F(PathFollowing, MovesAtItsSpeedThroughEveryWaypointAndFinishesOnce) {
    PathFollower* path = nullptr;
    Boot([&path] {
        path = GameObject::Create("Actor")->AddComponent<PathFollower>();
        path->waypoints = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}};
        path->speed = 6;
    });
    driver->SetStep(0.25f);
    path->Play();  // again from the start, on the new step
    int finished = 0;
    path->OnFinished.Add(nullptr, &finished, [&finished] { ++finished; });
    // 1.5 units a frame, carried round the corner.
    const Vector3 expected[] = {{1.5f, 0, 0}, {2, 1, 0}, {2, 2.5f, 0}, {2, 4, 0}};
    for (const Vector3& at : expected) {
        EXPECT_FALSE(path->IsFinished());
        driver->Step();
        EXPECT_NEAR(path->GetTransform().LocalPosition().x, at.x, 1e-4f);
        EXPECT_NEAR(path->GetTransform().LocalPosition().y, at.y, 1e-4f);
    }
    EXPECT_TRUE(path->IsFinished());
    driver->Step(4);
    EXPECT_EQ(finished, 1);
    // A replay starts again from the first waypoint.
    path->Play();
    EXPECT_FALSE(path->IsFinished());
    EXPECT_FLOAT_EQ(path->GetTransform().LocalPosition().x, 0);
}

TEST_F(PathFollowing, NoSpeedOrNoRouteStandsStill) {
    PathFollower* still = nullptr;
    PathFollower* empty = nullptr;
    Boot([&] {
        still = GameObject::Create("Still")->AddComponent<PathFollower>();
        still->waypoints = {{1, 1, 0}, {5, 1, 0}};
        still->speed = 0;
        empty = GameObject::Create("Empty")->AddComponent<PathFollower>();
    });
    driver->Step(30);
    EXPECT_FLOAT_EQ(still->GetTransform().LocalPosition().x, 1);
    EXPECT_FALSE(still->IsFinished());
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_FALSE(empty->IsFinished());
}

}  // namespace
