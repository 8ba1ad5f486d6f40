/*
 * Holds the settings, events and gesture state of the list. Its position exists as percent, as the
 * content's offset and as the scrollbar's value, and the setters write all three together.
 * Value(float) also raises OnScroll and sends the message when the percent changes, while
 * SetScrollPercentWithoutEvent and ResetScroll stay silent. Change lengths through the setters,
 * since writing the fields directly leaves the percent and content where they were.
 */
#pragma once
// A scroll list: a window of `visibleAreaLength` over a content object of `contentLength`, scrolled along
// one axis by dragging (with inertia and a rubber-band edge), a scrollbar or the mouse wheel. On a
// horizontal list a finger that moves more than half a unit vertically hands the gesture over to card
// dragging (OnDisableScroll) and the list stays frozen until the finger lifts.
#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class Scrollbar;
class TouchItem;
class LayoutItem;
class LayoutContainer;

class UIScrollableArea : public Component {
public:
    enum class Axes { XAxis = 0, YAxis = 1 };
    using DelegateDisableScroll = void(Vector3 point);
    using DelegateTouchUp = void();

    // Distance in the area's local units that a finger must travel along the scroll axis before a
    // press becomes a swipe.
    static constexpr float SWIPE_SCROLLING_FIRST_SCROLL_THRESHOLD = 0.02f;
    // A fraction of the whole scroll range, so ten wheel steps cross a list of any length.
    static constexpr float WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT = 0.1f;
    static constexpr float kHandOverThreshold = 0.5f;
    static constexpr float kInertiaFactor = 20;
    static constexpr float kInertiaDecay = 2.5f;
    static constexpr float kSnapBackTime = 0.05f;
    // The sign of each axis for the eight corners of a box, multiplied by its half size when
    // measuring.
    static const std::array<Vector3, 8> boxExtents;

    // Settings.
    float contentLength = 1;
    // Must not be zero: the edge resistance divides by it.
    float visibleAreaLength = 1;
    Ref<GameObject> contentContainer;
    Ref<Scrollbar> scrollBar;
    Ref<TouchItem> backgroundUIItem;
    Axes scrollAxes = Axes::YAxis;
    bool allowSwipeScrolling = true;
    bool allowScrollWheel = true;
    bool enableDragCard = true;
    std::string SendMessageOnScrollMethodName;

    Event<UIScrollableArea*> OnScroll;
    Event<Vector3> OnDisableScroll;
    Event<> OnTouchUp;

    // Clamped to 0..1, whereas Percent() can lie outside that range while the content is pulled
    // past an edge.
    float Value() const;
    void Value(float value);
    void SetScrollPercentWithoutEvent(float value);
    void ResetScroll() { SetScrollPercentWithoutEvent(0); }
    float ContentLength() const { return contentLength; }
    void ContentLength(float value);
    float VisibleAreaLength() const { return visibleAreaLength; }
    void VisibleAreaLength(float value);
    float MeasureContentLength() const;
    LayoutItem* BackgroundLayoutItem() const { return _backgroundLayoutItem.Get(); }
    void BackgroundLayoutItem(LayoutItem* item);
    LayoutContainer* ContentLayoutContainer() const { return _contentLayoutContainer.Get(); }
    void ContentLayoutContainer(LayoutContainer* container);
    GameObject* SendMessageTarget() const;
    void SendMessageTarget(GameObject* target);

    // State, for screens and tests.
    float Percent() const { return percent; }
    bool ScrollDisabled() const { return scrollDisabled; }
    bool IsSwipeScrollingInProgress() const { return isSwipeScrollingInProgress; }
    bool IsBackgroundButtonDown() const { return isBackgroundButtonDown; }
    Vector3 ContentContainerOffset() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BackgroundPressed();
    void BackgroundReleased();
    void BackgroundTouchUp();
    void BackgroundHoverOver();
    void BackgroundHoverOut();
    void ScrollBarScrolled();
    void WheelChanged(float w);
    void LayoutReshaped(Vector3 deltaMin, Vector3 deltaMax);
    void ContentChanged();
    void InputStep();
    void UpdateSwipeDestination();

    void JoinInputStep();
    void LeaveInputStep();
    void EndPressAndSwipe();
    void SetContentPosition();
    void SetContentContainerOffset(Vector3 offset);
    void SetScrollBarWithoutEvent(float value);
    void ShowScrollBarWhenNeeded();
    void ContentLengthVisibleAreaLengthChange(float prevContent, float newContent, float prevVisible,
                                              float newVisible);
    void CallSendMessage();
    Vector3 PressPoint() const;
    float Axis(Vector3 v) const { return scrollAxes == Axes::XAxis ? v.x : v.y; }
    // The conditional yields a reference to the chosen member, so the assignment writes into v and
    // leaves the other axis alone.
    void SetAxis(Vector3& v, float value) const { (scrollAxes == Axes::XAxis ? v.x : v.y) = value; }
    // The scroll range; content no longer than the window has none.
    float MaxOffset() const { return contentLength - visibleAreaLength; }
    float PercentOf(float pos) const;

    float percent = 0;
    bool scrollDisabled = false;
    bool isBackgroundButtonDown = false;
    bool isBackgroundButtonOver = false;
    // Set at each press on a list that cannot scroll or may not be swiped; such a press can still
    // lead to a hand-over.
    bool isOnlyForDragAndDrop = false;
    // Outlives the press: it stays true through inertia and snap-back.
    bool isSwipeScrollingInProgress = false;
    Vector3 swipeScrollingPressDownStartLocalPos;
    Vector3 swipeScrollingContentStartLocalPos;
    // Where the content should go, as an offset and not as a container position. After release
    // InputStep carries it forward from step to step.
    Vector3 swipeScrollingContentDestLocalPos;
    Vector3 swipePrevScrollingContentPressLocalPos;
    float swipeCurrVelocity = 0;
    // The spring's own velocity, kept between steps and separate from the inertia.
    float snapBackVelocity = 0;

    // True exactly while InputStep is attached, which makes joining and leaving harmless to
    // repeat.
    bool _inInputStep = false;
    bool _takingWheel = false;
    Ref<LayoutItem> _backgroundLayoutItem;
    Ref<LayoutContainer> _contentLayoutContainer;
    Ref<GameObject> _sendMessageTarget;
};
