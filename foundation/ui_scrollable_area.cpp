/*
 * Moves a content object behind a window and keeps percent in step with the content's offset and
 * the scrollbar. Scrollbar events and length changes go through Value, which ends a swipe when the
 * percent changes. A background press instead joins the touch manager's input step:
 * UpdateSwipeDestination turns finger movement into a destination, and InputStep applies it with
 * edge resistance, inertia and snap-back. After a release in mid-swipe the step stays joined until
 * the motion dies down.
 */
#include "foundation/ui_scrollable_area.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/toolkit/layout_item.h"
#include "platform/toolkit/scrollbar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// One step of a critically damped spring towards target (no speed limit).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A rational approximation of exp(-x). It stays between 0 and 1 for any frame time from zero
    // up, so a long frame cannot make the spring blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

}  // namespace

const std::array<Vector3, 8> UIScrollableArea::boxExtents = {
    Vector3{1, 1, 1},  Vector3{1, 1, -1},  Vector3{1, -1, 1},  Vector3{1, -1, -1},
    Vector3{-1, 1, 1}, Vector3{-1, 1, -1}, Vector3{-1, -1, 1}, Vector3{-1, -1, -1}};

// The result is not clamped, so a pull past an edge shows: with content 5 and window 2, an offset
// of -0.3 gives -0.1. Value() clamps when read.
float UIScrollableArea::PercentOf(float pos) const {
    const float max = MaxOffset();
    // Content no longer than the window has no position but the start (never 0/0).
    return max > std::numeric_limits<float>::denorm_min() ? pos / max : 0.0f;
}

// Value and lengths ----------------------------------------------------------------------------------------

float UIScrollableArea::Value() const {
    return Clamp01(percent);
}

void UIScrollableArea::Value(float value) {
    value = Clamp01(value);
    if (value != percent) {
        percent = value;
        // Listeners run before the scrollbar and the content move, so here they read the new
        // percent but the old content offset.
        OnScroll.Raise(this);
        EndPressAndSwipe();
        CallSendMessage();
    }
    // Needed even when the percent is unchanged: at the end of a list whose range shrinks from 4
    // to 2 the percent stays 1, yet the offset must drop from 4 to 2.
    SetScrollBarWithoutEvent(percent);
    SetContentPosition();
}

void UIScrollableArea::SetScrollPercentWithoutEvent(float value) {
    percent = Clamp01(value);
    SetScrollBarWithoutEvent(percent);
    SetContentPosition();
    if (isSwipeScrollingInProgress) {
        isSwipeScrollingInProgress = false;
        // A held press still needs the input step, both for the hand-over to card dragging and to
        // start another swipe.
        if (!isBackgroundButtonDown) LeaveInputStep();
    }
}

void UIScrollableArea::ContentLength(float value) {
    ContentLengthVisibleAreaLengthChange(contentLength, value, visibleAreaLength, visibleAreaLength);
}

void UIScrollableArea::VisibleAreaLength(float value) {
    ContentLengthVisibleAreaLengthChange(contentLength, contentLength, visibleAreaLength, value);
}

void UIScrollableArea::ContentLengthVisibleAreaLengthChange(float prevContent, float newContent,
                                                            float prevVisible, float newVisible) {
    // Keeps the content where it is by converting the old offset to the new range. With window 1
    // and content 5, a value of 0.5 is an offset of 2; if the content grows to 9 the value becomes
    // 2 / 8 = 0.25. Equal lengths give 0 rather than a division by zero, and Value clamps the
    // rest.
    const float range = newContent - newVisible;
    const float value = range == 0 ? 0.0f : Value() * (prevContent - prevVisible) / range;
    // Both lengths must be stored before Value runs, because it places the content from them.
    contentLength = newContent;
    visibleAreaLength = newVisible;
    ShowScrollBarWhenNeeded();
    Value(value);
}

void UIScrollableArea::ShowScrollBarWhenNeeded() {
    if (scrollBar) scrollBar->GetGameObject()->SetActive(contentLength > visibleAreaLength);
}

void UIScrollableArea::SetScrollBarWithoutEvent(float value) {
    if (scrollBar) scrollBar->SetValueWithoutEvent(value);
}

// The x sign is flipped so that on both axes a larger offset means further into the list: a
// container at x = -3 has an offset of 3. SetContentContainerOffset flips it back.
Vector3 UIScrollableArea::ContentContainerOffset() const {
    if (!contentContainer) return {};
    const Vector3 p = contentContainer->transform.LocalPosition();
    return {-p.x, p.y, p.z};
}

void UIScrollableArea::SetContentContainerOffset(Vector3 offset) {
    if (contentContainer) contentContainer->transform.SetLocalPosition({-offset.x, offset.y, offset.z});
}

void UIScrollableArea::SetContentPosition() {
    Vector3 offset = ContentContainerOffset();
    SetAxis(offset, std::max(0.0f, MaxOffset() * Value()));
    SetContentContainerOffset(offset);
}

// Walks the content and its active descendants with an explicit stack and grows one box around the
// corners of their sprites, converted to the content's own space. It only measures; the caller
// decides whether to pass the result to ContentLength.
float UIScrollableArea::MeasureContentLength() const {
    const float big = std::numeric_limits<float>::max();
    Vector3 min{big, big, big}, max{-big, -big, -big};
    bool widened = false;
    GameObject* content = contentContainer.Get();
    if (content) {
        std::vector<GameObject*> stack{content};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (const Sprite* mesh = g->GetComponent<Sprite>()) {
                const Vector3 extents{mesh->size.x * mesh->scale.x / 2, mesh->size.y * mesh->scale.y / 2, 0};
                // The transform sits at the sprite's pivot, not its middle: a pivot of 0 on a
                // width of 2 puts the middle at 1.
                const Vector3 centre{(0.5f - mesh->pivot.x) * mesh->size.x * mesh->scale.x,
                                     (0.5f - mesh->pivot.y) * mesh->size.y * mesh->scale.y, 0};
                for (const Vector3& sign : boxExtents) {
                    const Vector3 corner{centre.x + extents.x * sign.x, centre.y + extents.y * sign.y,
                                         centre.z + extents.z * sign.z};
                    const Vector3 p =
                        content->transform.InverseTransformPoint(g->transform.TransformPoint(corner));
                    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
                    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
                    widened = true;
                }
            }
            for (GameObject* child : g->Children())
                if (child->ActiveSelf()) stack.push_back(child);
        }
    }
    // With no sprite found the answer is a little shorter than the window, so a list given this
    // length has nothing to scroll.
    if (!widened) return 0.9f * visibleAreaLength;
    // The content's origin always counts as part of the box, so sprites reaching from 1 to 4
    // measure 4, not 3, and the gap before the first one is kept.
    min = {std::min(min.x, 0.0f), std::min(min.y, 0.0f), std::min(min.z, 0.0f)};
    max = {std::max(max.x, 0.0f), std::max(max.y, 0.0f), std::max(max.z, 0.0f)};
    return scrollAxes == Axes::YAxis ? max.y - min.y : max.x - min.x;
}

// Lifecycle and listeners ----------------------------------------------------------------------------------

void UIScrollableArea::Start() {
    ShowScrollBarWhenNeeded();
}

// Assign scrollBar and backgroundUIItem before enabling, since their listeners are attached only
// here. Each listener added needs its match in OnDisable.
void UIScrollableArea::OnEnable() {
    if (scrollBar) scrollBar->OnScroll.Add(this, &UIScrollableArea::ScrollBarScrolled);
    if (TouchItem* item = backgroundUIItem.Get()) {
        item->OnTouchUp.Add(this, &UIScrollableArea::BackgroundTouchUp);
        item->OnPress.Add(this, &UIScrollableArea::BackgroundPressed);
        item->OnRelease.Add(this, &UIScrollableArea::BackgroundReleased);
        item->OnHoverOver.Add(this, &UIScrollableArea::BackgroundHoverOver);
        item->OnHoverOut.Add(this, &UIScrollableArea::BackgroundHoverOut);
    }
    if (_backgroundLayoutItem) _backgroundLayoutItem->OnReshape.Add(this, &UIScrollableArea::LayoutReshaped);
    if (_contentLayoutContainer)
        _contentLayoutContainer->OnChangeContent.Add(this, &UIScrollableArea::ContentChanged);
}

void UIScrollableArea::OnDisable() {
    if (scrollBar) scrollBar->OnScroll.Remove(this, &UIScrollableArea::ScrollBarScrolled);
    if (TouchItem* item = backgroundUIItem.Get()) {
        item->OnTouchUp.Remove(this, &UIScrollableArea::BackgroundTouchUp);
        item->OnPress.Remove(this, &UIScrollableArea::BackgroundPressed);
        item->OnRelease.Remove(this, &UIScrollableArea::BackgroundReleased);
        item->OnHoverOver.Remove(this, &UIScrollableArea::BackgroundHoverOver);
        item->OnHoverOut.Remove(this, &UIScrollableArea::BackgroundHoverOut);
    }
    if (_backgroundLayoutItem)
        _backgroundLayoutItem->OnReshape.Remove(this, &UIScrollableArea::LayoutReshaped);
    if (_contentLayoutContainer)
        _contentLayoutContainer->OnChangeContent.Remove(this, &UIScrollableArea::ContentChanged);
    if (isBackgroundButtonOver) {
        // Runs the hover-out by hand because it also gives up the wheel listener.
        BackgroundHoverOut();
        isBackgroundButtonOver = false;
    }
    if (isBackgroundButtonDown || isSwipeScrollingInProgress) {
        LeaveInputStep();
        isBackgroundButtonDown = false;
        isSwipeScrollingInProgress = false;
    }
}

// The listener moves to the new item only while the component is enabled. Otherwise OnEnable
// attaches it, and adding it here as well would attach it twice.
void UIScrollableArea::BackgroundLayoutItem(LayoutItem* item) {
    if (_backgroundLayoutItem && IsActiveAndEnabled())
        _backgroundLayoutItem->OnReshape.Remove(this, &UIScrollableArea::LayoutReshaped);
    _backgroundLayoutItem = item;
    if (item && IsActiveAndEnabled()) item->OnReshape.Add(this, &UIScrollableArea::LayoutReshaped);
}

void UIScrollableArea::ContentLayoutContainer(LayoutContainer* container) {
    if (_contentLayoutContainer && IsActiveAndEnabled())
        _contentLayoutContainer->OnChangeContent.Remove(this, &UIScrollableArea::ContentChanged);
    _contentLayoutContainer = container;
    if (container && IsActiveAndEnabled())
        container->OnChangeContent.Add(this, &UIScrollableArea::ContentChanged);
}

GameObject* UIScrollableArea::SendMessageTarget() const {
    return backgroundUIItem ? _sendMessageTarget.Get() : nullptr;
}

// The target is stored only while there is a background item; without one the getter returns null
// and no message is sent.
void UIScrollableArea::SendMessageTarget(GameObject* target) {
    if (backgroundUIItem) _sendMessageTarget = target;
}

void UIScrollableArea::CallSendMessage() {
    GameObject* target = SendMessageTarget();
    if (!target || SendMessageOnScrollMethodName.empty()) return;
    // A missing receiver is a scene fault: report it and keep the frame going.
    if (!target->SendMessage(SendMessageOnScrollMethodName, this))
        Log::Error("UIScrollableArea: " + target->Name() + " has no method " + SendMessageOnScrollMethodName);
}

void UIScrollableArea::LayoutReshaped(Vector3 deltaMin, Vector3 deltaMax) {
    // The size change is the difference of the two edge movements: a minimum moving by -1 and a
    // maximum by 1 lengthen the window by 2.
    VisibleAreaLength(visibleAreaLength + Axis(deltaMax - deltaMin));
}

void UIScrollableArea::ContentChanged() {
    if (_contentLayoutContainer) ContentLength(_contentLayoutContainer->ContentLength());
}

void UIScrollableArea::ScrollBarScrolled() {
    Value(scrollBar->Value());
    // Value leaves a press and swipe alone when the percent is unchanged, so they are ended here
    // for that case too. The swipe flag goes first, or BackgroundReleased would keep the input
    // step for inertia.
    isSwipeScrollingInProgress = false;
    if (isBackgroundButtonDown) BackgroundReleased();
    LeaveInputStep();
}

void UIScrollableArea::BackgroundHoverOver() {
    isBackgroundButtonOver = true;
    if (allowScrollWheel && !_takingWheel) {
        _takingWheel = true;
        TouchManager::OnScrollWheel.Add(this, &UIScrollableArea::WheelChanged);
    }
}

void UIScrollableArea::BackgroundHoverOut() {
    isBackgroundButtonOver = false;
    if (_takingWheel) {
        _takingWheel = false;
        TouchManager::OnScrollWheel.Remove(this, &UIScrollableArea::WheelChanged);
    }
}

void UIScrollableArea::WheelChanged(float w) {
    if (w == 0) return;
    // Only the direction of the wheel counts, not its amount: a positive turn at 0.5 goes to 0.4,
    // a negative one to 0.6.
    const float step =
        w > 0 ? -WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT : WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT;
    if (scrollBar)
        scrollBar->SetValue(scrollBar->Value() + step);
    else
        Value(Value() + step);
}

// Presses and the input step -------------------------------------------------------------------------------

void UIScrollableArea::JoinInputStep() {
    // A new press can arrive while an earlier swipe is still gliding and joined; a second listener
    // would run the step twice.
    if (_inInputStep) return;
    _inInputStep = true;
    TouchManager::OnInput.Add(this, &UIScrollableArea::InputStep);
}

void UIScrollableArea::LeaveInputStep() {
    if (!_inInputStep) return;
    _inInputStep = false;
    TouchManager::OnInput.Remove(this, &UIScrollableArea::InputStep);
}

void UIScrollableArea::EndPressAndSwipe() {
    LeaveInputStep();
    isBackgroundButtonDown = false;
    isSwipeScrollingInProgress = false;
}

// Projects the touch onto the plane of the background item and returns it in this area's own
// space, so drags and thresholds are in the same units as the lengths. Without an item or a camera
// for its layer it returns the zero point.
Vector3 UIScrollableArea::PressPoint() const {
    TouchItem* item = backgroundUIItem.Get();
    if (!item) return {};
    const GameObject* itemObject = item->GetGameObject();
    const Camera* camera = Camera::ForLayer(itemObject->Layer());
    if (!camera) return {};
    const Vector3 itemWorld = itemObject->transform.Position();
    const Vector2 screen = item->TouchPosition();
    Vector3 world = camera->ScreenToWorldPoint(
        {screen.x, screen.y, itemWorld.z - camera->GetGameObject()->transform.Position().z});
    world.z = itemWorld.z;
    return GetTransform().InverseTransformPoint(world);
}

void UIScrollableArea::BackgroundPressed() {
    const Vector3 p = PressPoint();
    JoinInputStep();
    swipeScrollingPressDownStartLocalPos = p;
    isBackgroundButtonDown = true;
    // A swipe still in progress is not cleared, so a press on a gliding list catches it: the
    // destination becomes the present offset, and the next drag needs no threshold.
    if (allowSwipeScrolling && contentLength > visibleAreaLength) {
        swipePrevScrollingContentPressLocalPos = p;
        swipeScrollingContentStartLocalPos = ContentContainerOffset();
        swipeScrollingContentDestLocalPos = swipeScrollingContentStartLocalPos;
        isOnlyForDragAndDrop = false;
        swipeCurrVelocity = 0;
    } else {
        isOnlyForDragAndDrop = true;
    }
}

void UIScrollableArea::BackgroundReleased() {
    // A release during a swipe keeps the input step, which then runs the inertia or snap-back and
    // leaves by itself at rest.
    if (isBackgroundButtonDown && !isSwipeScrollingInProgress) LeaveInputStep();
    isBackgroundButtonDown = false;
}

void UIScrollableArea::BackgroundTouchUp() {
    // Nothing else clears this flag, so after a hand-over InputStep does nothing until this event
    // arrives.
    scrollDisabled = false;
    OnTouchUp.Raise();
}

void UIScrollableArea::UpdateSwipeDestination() {
    const Vector3 q = PressPoint();
    const Vector3 d = q - swipeScrollingPressDownStartLocalPos;
    if (enableDragCard && std::fabs(d.y) > kHandOverThreshold && scrollAxes == Axes::XAxis) {
        if (!OnDisableScroll.Empty()) {
            scrollDisabled = true;
            OnDisableScroll.Raise(q);
        }
        // Also reached when nobody listens for the hand-over: the list is not frozen then, but its
        // destination stops following the finger while it is this far off vertically.
        return;
    }
    // A press on a list that cannot scroll only serves the hand-over.
    if (isOnlyForDragAndDrop) return;
    const Vector3 prev = swipePrevScrollingContentPressLocalPos;
    const float drag = scrollAxes == Axes::XAxis ? -d.x : d.y;
    // This is movement since the previous point, not distance per second. Until the swipe begins
    // the previous point is still the press point.
    swipeCurrVelocity = scrollAxes == Axes::XAxis ? -(q.x - prev.x) : q.y - prev.y;
    if (!isSwipeScrollingInProgress && std::fabs(drag) > SWIPE_SCROLLING_FIRST_SCROLL_THRESHOLD) {
        isSwipeScrollingInProgress = true;
        if (contentContainer) TouchManager::CancelPressesInside(contentContainer.Get());
    }
    if (isSwipeScrollingInProgress) {
        const Vector3 current = ContentContainerOffset();
        // Measured from the offset at the press rather than from the last destination, so the edge
        // resistance added by InputStep does not pile up from one step to the next.
        Vector3 dest = swipeScrollingContentStartLocalPos + Vector3{-d.x, d.y, d.z};
        if (scrollAxes == Axes::XAxis)
            dest.y = current.y;
        else
            dest.x = current.x;
        dest.z = current.z;
        swipeScrollingContentDestLocalPos = dest;
        swipePrevScrollingContentPressLocalPos = q;
    }
}

void UIScrollableArea::InputStep() {
    if (scrollDisabled) return;
    if (isBackgroundButtonDown) UpdateSwipeDestination();
    // Checked after the update above, which may have just started the swipe.
    if (isOnlyForDragAndDrop || !isSwipeScrollingInProgress) return;

    float pos = Axis(swipeScrollingContentDestLocalPos);
    const float max = MaxOffset();
    const float dt = Time::deltaTime;
    if (isBackgroundButtonDown) {
        // Rubber band: the content follows the finger less the further it goes past an edge.
        if (pos < 0) {
            // With a window of 2, a destination of -0.4 is pulled back by 0.1 to -0.3.
            pos -= 0.5f * pos / visibleAreaLength;
            // In a window shorter than 0.5 the correction exceeds the overshoot and would throw
            // the content to the other side of the edge.
            if (pos > 0) pos = 0;
        }
        if (pos > max) {
            pos -= 0.5f * (pos - max) / visibleAreaLength;
            if (pos < max) pos = max;
        }
    } else if (pos < 0 || pos > max) {
        const float end = pos < 0 ? 0.0f : max;
        pos = SmoothDamp(pos, end, snapBackVelocity, kSnapBackTime, dt);
        if (std::fabs(snapBackVelocity) < 0.001f * visibleAreaLength) {
            snapBackVelocity = 0;
            pos = end;
        }
        // Drops the inertia, so once the content rests on the edge the next step takes the branch
        // that ends the swipe.
        swipeCurrVelocity = 0;
    } else if (swipeCurrVelocity == 0) {
        isSwipeScrollingInProgress = false;
        LeaveInputStep();
    } else {
        // With a velocity of 0.1 and a frame of 0.02 seconds the content moves 0.04 and the
        // velocity falls by a twentieth to 0.095. Below a thousandth of the window it is set to
        // zero, which ends the glide one step later.
        pos += swipeCurrVelocity * dt * kInertiaFactor;
        if (std::fabs(swipeCurrVelocity) > 0.001f * visibleAreaLength)
            swipeCurrVelocity *= 1 - std::min(1.0f, kInertiaDecay * dt);
        else
            swipeCurrVelocity = 0;
    }
    const float newPercent = PercentOf(pos);
    SetAxis(swipeScrollingContentDestLocalPos, pos);
    if (newPercent != percent) {
        percent = newPercent;
        // Unlike in Value, the content moves before the listeners run, so they see its new offset.
        SetContentContainerOffset(swipeScrollingContentDestLocalPos);
        OnScroll.Raise(this);
        CallSendMessage();
    }
    // Set without an event because ScrollBarScrolled would end the very swipe that is moving the
    // bar.
    if (scrollBar) scrollBar->SetValueWithoutEvent(PercentOf(Axis(ContentContainerOffset())));
}
