/*
 * Drives Input with queued pointer actions and SDL events, then reads back what a game frame would
 * see. Events only gather until BeginFrame, which turns them into the state of one frame, so each
 * test feeds, calls BeginFrame and then asserts. A further BeginFrame with nothing queued shows
 * which values last and which belong to a single frame.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Input keeps its state in statics shared by the whole process, so it is reset on both sides of a
// test; a button left held would otherwise show up in the next one.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, MouseEdgesLastOneFrame) {
    Input::QueuePointer(Input::kMouse, PointerAction::kDown, {10, 20});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Input::MousePosition().y, 20);
    EXPECT_EQ(Input::TouchCount(), 0);  // the mouse is not a finger
    // Nothing is queued here: the press edge ends while the button stays held.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    Input::QueuePointer(Input::kMouse, PointerAction::kUp, {11, 21});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp());
}

TEST_F(InputTest, FingersHavePhasesAndLeaveAfterEnding) {
    Input::QueuePointer(1, PointerAction::kDown, {5, 5});
    Input::QueuePointer(2, PointerAction::kDown, {50, 50});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kBegan);
    // The finger queued as pointer 2 is at index 1 and reports fingerId 1, so reported ids are not
    // the queued ones.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Input::QueuePointer(1, PointerAction::kMove, {8, 5});
    Input::QueuePointer(2, PointerAction::kUp, {50, 50});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kMoved);
    // The move from x = 5 to x = 8 gives a delta of 3.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 3);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::kEnded);
    // An ended touch is still listed in the frame it ends and drops out at this one. The remaining
    // finger had no event, so it is stationary.
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kStationary);
}

TEST_F(InputTest, WindowEventsFlipYAndEscapeIsTheBackKey) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 30;
    EXPECT_TRUE(Input::FeedSdlEvent(e, 720));
    e.button.which = SDL_TOUCH_MOUSEID;  // a copy of a touch: ignored
    EXPECT_FALSE(Input::FeedSdlEvent(e, 720));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Input::FeedSdlEvent(key, 720);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    // SDL counts y from the top and Input from the bottom: 720 - 30 = 690.
    EXPECT_EQ(Input::MousePosition().y, 690);
    EXPECT_TRUE(Input::BackKeyDown());
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The text is split into two literals because a is a hex digit and would be read as part of
    // the escape before it.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s",
                  "\xc3\xa8"
                  "a");
    Input::FeedSdlEvent(typed, 720);
    Input::BeginFrame();
    EXPECT_FALSE(Input::BackKeyDown());
    // No key-up was fed, so the key is still held although its down edge has passed.
    EXPECT_TRUE(Input::GetKey(KeyCode::kEscape));
    EXPECT_EQ(Input::InputString(),
              "\xc3\xa8"
              "a");
    Input::BeginFrame();
    EXPECT_EQ(Input::InputString(), "");
}

}  // namespace
