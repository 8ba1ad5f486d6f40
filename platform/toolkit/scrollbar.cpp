/*
 * Keeps a value from 0 to 1 in step with the thumb's place on the track. Pressing the thumb
 * subscribes DragStep to the touch manager's input event, and each step maps the touch point back
 * to a value until release; a track click does that mapping once. PlaceThumb and ValueAtScreen are
 * inverses, so a change to one needs the same change in the other.
 */
#include "platform/toolkit/scrollbar.h"

#include "platform/render/camera.h"
#include "platform/toolkit/touch_item.h"
#include "platform/toolkit/touch_manager.h"

void Scrollbar::SetValue(float value) {
    value = Mathf::Clamp01(value);
    if (value == _value) return;
    _value = value;
    PlaceThumb();
    OnScroll.Raise();
}

void Scrollbar::SetValueWithoutEvent(float value) {
    _value = Mathf::Clamp01(value);
    PlaceThumb();
}

void Scrollbar::PlaceThumb() {
    if (!thumb) return;
    // The track is centred on the origin: with length 4, value 0.25 gives -1, which the vertical
    // case turns into y = 1.
    const float offset = (_value - 0.5f) * trackLength;
    if (vertical)
        thumb->transform.SetLocalPosition({thumb->transform.LocalPosition().x, -offset,
                                           thumb->transform.LocalPosition().z});  // 0 at the top
    else
        thumb->transform.SetLocalPosition(
            {offset, thumb->transform.LocalPosition().y, thumb->transform.LocalPosition().z});
}

float Scrollbar::ValueAtScreen(Vector2 screenPoint) const {
    Camera* camera = Camera::ForLayer(GetGameObject()->Layer());
    // Without a camera or a track length the current value comes back, so SetValue changes
    // nothing.
    if (!camera || trackLength <= 0) return _value;
    const Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    const Vector3 local =
        GetTransform().InverseTransformPoint({world.x, world.y, GetTransform().Position().z});
    const float along = vertical ? -local.y : local.x;
    return Mathf::Clamp01(along / trackLength + 0.5f);
}

void Scrollbar::OnEnable() {
    if (thumb) _thumbItem = thumb->GetComponent<TouchItem>();
    if (_thumbItem) {
        _thumbItem->OnPress.Add(this, &Scrollbar::ThumbPressed);
        _thumbItem->OnTouchUp.Add(this, &Scrollbar::ThumbReleased);
    }
    if (track) track->OnClick.Add(this, &Scrollbar::TrackClicked);
    PlaceThumb();
}

void Scrollbar::OnDisable() {
    if (_thumbItem) {
        _thumbItem->OnPress.Remove(this, &Scrollbar::ThumbPressed);
        _thumbItem->OnTouchUp.Remove(this, &Scrollbar::ThumbReleased);
    }
    if (track) track->OnClick.Remove(this, &Scrollbar::TrackClicked);
    // Ends a running drag, as DragStep would otherwise stay subscribed while the scrollbar is
    // disabled.
    ThumbReleased();
}

void Scrollbar::ThumbPressed() {
    if (_dragging) return;
    _dragging = true;
    TouchManager::OnInput.Add(this, &Scrollbar::DragStep);
}

void Scrollbar::ThumbReleased() {
    if (!_dragging) return;
    _dragging = false;
    TouchManager::OnInput.Remove(this, &Scrollbar::DragStep);
}

void Scrollbar::DragStep() {
    if (_thumbItem && _thumbItem->IsPressed()) SetValue(ValueAtScreen(_thumbItem->TouchPosition()));
}

void Scrollbar::TrackClicked() {
    if (track) SetValue(ValueAtScreen(track->TouchPosition()));
}
