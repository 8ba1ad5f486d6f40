/*
 * Polls the touch or mouse state in each Update and feeds presses to EventDown and releases to
 * EventUp. The start point stored by EventDown is the only thing kept between frames, and EventUp
 * measures from it.
 */
#include "foundation/swipe.h"

#include <cmath>

#include "foundation/controller.h"
#include "foundation/debug_console.h"

void Util_Swipe::Update() {
    const Util_ControllerInput in =
        Util_Controller::source ? Util_Controller::source() : Util_ControllerInput::FromPlatform();
    using Phase = Util_ControllerInput::Phase;
    // While there is a touch the mouse is not looked at, so one gesture is not taken twice; only
    // the first touch in the list counts.
    if (!in.touches.empty()) {
        const auto& t = in.touches.front();
        if (t.phase == Phase::kBegan) EventDown({t.position.x, t.position.y, 0});
        if (t.phase == Phase::kEnded) EventUp({t.position.x, t.position.y, 0});
        return;
    }
    if (in.mouseDown)
        EventDown({in.mousePosition.x, in.mousePosition.y, 0});
    else if (in.mouseUp)
        EventUp({in.mousePosition.x, in.mousePosition.y, 0});
}

void Util_Swipe::EventDown(Vector3 pt) {
    _startPos = {pt.x, pt.y};
}

void Util_Swipe::EventUp(Vector3 pt) {
    const float dy = pt.y - _startPos.y;
    // The limit itself is not enough: with 30, a move of exactly 30 raises nothing. The axes are
    // tested apart, so dx 40 with dy 50 raises OnSwipeTop and then OnSwipeRight.
    if (std::fabs(dy) > _minSwipeDistY) {
        if (dy > 0) {
            OnSwipeTop.Raise();
            DebugConsole::Log("OnSwipeTop");
        } else if (dy < 0) {
            OnSwipeDown.Raise();
            DebugConsole::Log("OnSwipeDown");
        }
    }
    const float dx = pt.x - _startPos.x;
    if (std::fabs(dx) > _minSwipeDistX) {
        if (dx > 0) {
            OnSwipeRight.Raise();
            DebugConsole::Log("OnSwipeRight");
        } else if (dx < 0) {
            OnSwipeLeft.Raise();
            DebugConsole::Log("OnSwipeLeft");
        }
    }
}
