#pragma once
// Compares where a press started with where it was released and raises a class-level event for each
// direction whose distance is exceeded (vertical first, then horizontal).
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class Util_Swipe : public Component {
public:
    using DelegateSwipeLeft = void();
    using DelegateSwipeRight = void();
    using DelegateSwipeTop = void();
    using DelegateSwipeDown = void();
    static inline ClassEvent<> OnSwipeLeft;
    static inline ClassEvent<> OnSwipeRight;
    static inline ClassEvent<> OnSwipeTop;
    static inline ClassEvent<> OnSwipeDown;

    float _minSwipeDistY = 30;
    float _minSwipeDistX = 30;

    void EventDown(Vector3 pt);
    void EventUp(Vector3 pt);

    void Update() override;

private:
    Vector2 _startPos;
};
