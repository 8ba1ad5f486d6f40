// The input controller's events and queries, and the swipe directions.
#include "foundation/controller.h"

#include "../platform/toolkit/toolkit_fixture.h"
#include "foundation/debug_console.h"
#include "foundation/swipe.h"

namespace {

using In = Util_ControllerInput;
using Phase = In::Phase;

// One scripted frame.
In Touch(Phase phase, Vector2 at, Vector2 delta = {}) {
    In in;
    in.touches.push_back({phase, at, delta});
    return in;
}
// down and up mark the frame of the change and held the state, so a press frame sets both down and
// held.
In Mouse(bool down, bool up, bool held, Vector2 at) {
    In in;
    in.mouseDown = down;
    in.mouseUp = up;
    in.mouseHeld = held;
    in.mousePosition = at;
    return in;
}
In Back() {
    In in;
    in.backDown = true;
    return in;
}

// Runs the controller and the swipe detector on scripted input. The controller reads its input
// through Util_Controller::source, which here returns `current`; Play changes that value before
// each step. Handlers write what they hear into `log` and `swipes`, so a test can compare both the
// events and their order.
class Controller : public ToolkitScene {
protected:
    void SetUp() override {
        ToolkitScene::SetUp();
        // Controller state and class events are static and outlive a test, so they are cleared
        // before the handlers are added. The source is set before Boot, so that frames stepped
        // from then on read the script.
        Util_Controller::ResetForTests();
        ClassEvents::ResetAll();
        Util_Controller::source = [this] { return current; };
        Boot([] {
            GameObject::Create("Console")->AddComponent<DebugConsole>();
            GameObject::Create("Controller")->AddComponent<Util_Controller>();
            GameObject::Create("Swipe")->AddComponent<Util_Swipe>();
        });
        controller = Util_Controller::Instance().Get();
        controller->OnButtonPress.Add(nullptr, &log, [this](Util_Controller*) { log.push_back("press"); });
        controller->OnButtonPressed.Add(nullptr, &log,
                                        [this](Util_Controller*) { log.push_back("pressed"); });
        controller->OnButtonPressedWithCoordinate.Add(
            nullptr, &log, [this](Util_Controller*, float x, float y) {
                // substr cuts the number and does not round it: 15 / 1280 = 0.0117 gives "0.01".
                log.push_back("at " + std::to_string(x).substr(0, 4) + "," + std::to_string(y).substr(0, 4));
            });
        controller->OnButtonBack.Add(nullptr, &log, [this](Util_Controller*) {
            // Taking the last console line inside the handler shows that the controller logs the
            // back press before it raises the event.
            const auto& lines = DebugConsole::Instance()->Logs();
            log.push_back("back after " + (lines.empty() ? std::string() : lines.back()._text));
        });
        for (auto* e : {&Util_Swipe::OnSwipeTop, &Util_Swipe::OnSwipeDown, &Util_Swipe::OnSwipeLeft,
                        &Util_Swipe::OnSwipeRight}) {
            // The events are static members, so the address tells which one the loop is at. The
            // name then serves as the handler's key and as the recorded text.
            const char* name = e == &Util_Swipe::OnSwipeTop    ? "top"
                               : e == &Util_Swipe::OnSwipeDown ? "down"
                               : e == &Util_Swipe::OnSwipeLeft ? "left"
                                                               : "right";
            e->Add(nullptr, name, [this, name] { swipes.push_back(name); });
        }
    }
    void TearDown() override {
        // The source and the handlers capture this fixture, which is destroyed after TearDown, so
        // the static state is reset first.
        Util_Controller::ResetForTests();
        ClassEvents::ResetAll();
        ToolkitScene::TearDown();
    }
    // Plays the frames, one per step.
    void Play(std::initializer_list<In> script) {
        for (const In& in : script) {
            current = in;
            driver->Step();
        }
        // Without this, steps made later by a test would replay the last scripted frame.
        current = In{};
    }

    In current;  // the platform's state in the frame being stepped
    std::vector<std::string> log;
    std::vector<std::string> swipes;
    Util_Controller* controller = nullptr;
};

TEST_F(Controller, PressesReleasesAndBackAsEvents) {
    Play({Mouse(true, false, true, {640, 360})});
    EXPECT_TRUE(controller->TouchOn());
    // Nobody asked for the position during this press: the coordinates are those of none.
    Play({Mouse(true, false, true, {100, 100}), Mouse(false, true, false, {100, 100})});
    EXPECT_EQ(log, (std::vector<std::string>{"press", "pressed", "at 0.00,0.00"}));
    EXPECT_TRUE(controller->TouchOff());

    log.clear();
    Play({Mouse(true, false, true, {640, 180})});
    // This query does more than check: the position it reads is the one the release will report.
    EXPECT_EQ(controller->TouchPosition(), (Vector3{640, 180, 0.3f}));
    Play({Mouse(false, false, true, {700, 200})});
    EXPECT_EQ(controller->DeltaPosition(), (Vector2{60, 20}));
    Play({Mouse(false, true, false, {900, 700})});
    EXPECT_EQ(controller->TouchPosition(), (Vector3{}));
    // 640 / 1280 = 0.50 and 180 / 720 = 0.25, the point where TouchPosition was last asked.
    // Neither the move to (700, 200), seen only through DeltaPosition, nor the release point (900,
    // 700) replaces it.
    EXPECT_EQ(log, (std::vector<std::string>{"press", "pressed", "at 0.50,0.25"}));

    log.clear();
    Play({Back()});
    EXPECT_EQ(log, (std::vector<std::string>{"back after -  *** BACK PRESSED ***"}));
}

TEST_F(Controller, ATouchIsAlsoThePrimaryButton) {
    Play({Touch(Phase::kBegan, {10, 20})});
    EXPECT_TRUE(controller->TouchOn());
    Play({Touch(Phase::kMoved, {15, 30}, {5, 10})});
    EXPECT_EQ(controller->TouchPosition(), (Vector3{15, 30, 0.3f}));
    EXPECT_EQ(controller->DeltaPosition(), (Vector2{5, 10}));
    Play({Touch(Phase::kEnded, {15, 30})});
    EXPECT_TRUE(controller->TouchOff());
    // The touch path and the button path each report the release.
    EXPECT_EQ(log, (std::vector<std::string>{"press", "pressed", "pressed", "at 0.01,0.04"}));
}

TEST_F(Controller, ACancelledTouchEndsWithoutARelease) {
    Play({Touch(Phase::kBegan, {10, 20}), Touch(Phase::kCanceled, {10, 20})});
    EXPECT_TRUE(controller->TouchOff());
    EXPECT_EQ(controller->TouchPosition(), (Vector3{}));
    EXPECT_EQ(controller->DeltaPosition(), (Vector2{}));
    // An empty frame after the cancel checks that no late release or stale position turns up.
    Play({In{}});
    EXPECT_EQ(controller->TouchPosition(), (Vector3{}));
    EXPECT_EQ(log, (std::vector<std::string>{"press"}));
    // A new touch after the cancel presses again.
    Play({Touch(Phase::kBegan, {1, 1})});
    EXPECT_EQ(log, (std::vector<std::string>{"press", "press"}));
}

TEST_F(Controller, ASecondControllerRemovesItself) {
    GameObject::Create("Other")->AddComponent<Util_Controller>();
    driver->Step();
    EXPECT_FALSE(driver->Exists("Other"));
    EXPECT_EQ(Util_Controller::Instance().Get(), controller);
}

TEST_F(Controller, SwipeDirections) {
    struct Case {
        Vector2 to;
        std::vector<std::string> events;
    };
    // Each swipe starts at (100, 100) with y growing upwards. A move must exceed 30 on an axis: 31
    // up is a swipe and exactly 30 is none. The axes are judged separately, so (+40, -40) gives
    // two events, the vertical one first.
    const Case cases[] = {
        {{100, 131}, {"top"}},
        {{100, 130}, {}},
        {{140, 60}, {"down", "right"}},
        {{69, 100}, {"left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        // The same path is played by mouse and by touch. The list is emptied each time, so a swipe
        // reported twice for one touch would fail the comparison.
        for (bool touch : {false, true}) {
            Play({touch ? Touch(Phase::kBegan, {100, 100}) : Mouse(true, false, true, {100, 100}),
                  touch ? Touch(Phase::kEnded, c.to) : Mouse(false, true, false, c.to)});
            EXPECT_EQ(swipes, c.events);
            swipes.clear();
        }
    }
}

// The platform's own input: headless finger 0 is the mouse, finger 1 a touch.
TEST_F(Controller, RealPressesThroughTheHeadlessDriver) {
    // With no source set, the controller reads the platform's input.
    Util_Controller::source = nullptr;
    driver->Press({640, 360}, 1);
    driver->Step();
    EXPECT_TRUE(controller->TouchOn());
    driver->Release({640, 360}, 1);
    driver->Step();
    driver->Press({320, 180}, 0);
    driver->Step();
    // The driver counts y from the top and the controller from the bottom, so 180 becomes 720 -
    // 180 = 540.
    EXPECT_EQ(controller->TouchPosition(), (Vector3{320, 540, 0.3f}));
    driver->Release({320, 180}, 0);
    driver->Step();
    EXPECT_TRUE(controller->TouchOff());
    // Finger 1 goes through the touch and button paths and so gives "pressed" twice, with zero
    // coordinates because its position was not asked for. Finger 0 gives one "pressed" and 320 /
    // 1280 = 0.25, 540 / 720 = 0.75.
    EXPECT_EQ(log, (std::vector<std::string>{"press", "pressed", "pressed", "at 0.00,0.00", "press",
                                             "pressed", "at 0.25,0.75"}));
}

}  // namespace
