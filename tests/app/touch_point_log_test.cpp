// Where the window road clicks: each touch item a click reaches, once it holds still, with its window point;
// and its end when it is covered, moves or goes.
#include "app/touch_point_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/toolkit/toolkit_fixture.h"

namespace {

class TouchPoints : public ToolkitScene {
protected:
    void TearDown() override {
        TouchPointLog::Reset();
        ToolkitScene::TearDown();
    }
    // Steps the frames, looking at the end of each as the frame-end hook does; the lines logged meanwhile,
    // sorted.
    std::string Frames(int n) {
        LogCapture capture;
        for (int i = 0; i < n; ++i) {
            driver->Step();
            TouchPointLog::Step();
        }
        std::vector<std::string> sorted;
        for (const auto& line : capture.Lines())
            if (line.text.rfind("touch point", 0) == 0) sorted.push_back(line.text);
        std::sort(sorted.begin(), sorted.end());
        std::string lines;
        for (const std::string& line : sorted) lines += line + "\n";
        return lines;
    }
};

TEST_F(TouchPoints, ItemsAreLoggedOnceStillWhereAClickReachesThem) {
    Boot([] {
        ToolkitScene::MakeItem("A", 1);
        // 72 pixels a unit from the centre, y up: window pixel (856, 216).
        ToolkitScene::MakeItem("B", 1)->GetGameObject()->transform.SetLocalPosition({3, 2, 0});
    });
    EXPECT_EQ(Frames(TouchPointLog::kStillFrames - 1), "");
    EXPECT_EQ(Frames(1), "touch point 640,360 A\ntouch point 856,216 B\n");
    EXPECT_EQ(Frames(30), "");

    // A box on top of A: a click at A's point reaches the box instead.
    ToolkitScene::MakeItem("Cover", 9);
    EXPECT_EQ(Frames(1), "touch point gone A\n");
    EXPECT_EQ(Frames(TouchPointLog::kStillFrames), "touch point 640,360 Cover\n");

    // Moving, it is not logged until it stops.
    GameObject* b = driver->Find("B");
    ASSERT_NE(b, nullptr);
    std::string moving;
    for (int i = 1; i <= 20; ++i) {
        b->transform.SetLocalPosition({3 - i * 0.1f, 2, 0});
        moving += Frames(1);
    }
    EXPECT_EQ(moving, "touch point gone B\n");
    EXPECT_EQ(Frames(TouchPointLog::kStillFrames), "touch point 712,216 B\n");

    // Switched off, and destroyed.
    b->GetComponent<TouchItem>()->SetEnabled(false);
    Object::Destroy(driver->Find("Cover"));
    EXPECT_EQ(Frames(1), "touch point gone B\ntouch point gone Cover\n");
    EXPECT_EQ(Frames(TouchPointLog::kStillFrames), "touch point 640,360 A\n");
}

}  // namespace
