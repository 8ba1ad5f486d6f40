#pragma once
// A scrollbar: `Value` 0..1 places the thumb along a track of `trackLength` local units (x, or y from the
// top when vertical). Dragging the thumb, or a click on the track, moves the value and raises OnScroll.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class TouchItem;

class Scrollbar : public Component {
public:
    Event<> OnScroll;
    Ref<GameObject> thumb;  // moved along the track; carries a touch item for dragging
    Ref<TouchItem> track;   // a click here jumps to the point
    float trackLength = 4;
    bool vertical = true;

    float Value() const { return _value; }
    void SetValue(float value);  // raises OnScroll when it changes
    void SetValueWithoutEvent(float value);

    void OnEnable() override;
    void OnDisable() override;

private:
    void ThumbPressed();
    void ThumbReleased();
    void TrackClicked();
    void DragStep();
    float ValueAtScreen(Vector2 screenPoint) const;
    void PlaceThumb();
    float _value = 0;
    bool _dragging = false;
    Ref<TouchItem> _thumbItem;
};
