#pragma once
// Something that can be touched: needs an enabled BoxCollider on its object.
//   OnPress      a pointer went down on the item
//   OnClick      that pointer went up over the item (a press that slid off and ended elsewhere clicks
//   nothing) OnRelease    that pointer went up, wherever it was OnTouchUp    the press ended in any way (up,
//   or cancelled by the touch manager); after the two above OnHoverOver / OnHoverOut   the mouse entered or
//   left the item
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/instance_list.h"
#include "platform/engine/math.h"

class TouchItem : public Component {
public:
    Event<> OnPress;
    Event<> OnClick;
    Event<> OnRelease;
    Event<> OnTouchUp;
    Event<> OnHoverOver;
    Event<> OnHoverOut;

    bool IsPressed() const { return _pressed; }
    bool IsHovered() const { return _hovered; }
    // Whether the pressing pointer is over the item right now.
    bool IsPointerOver() const { return _over; }
    // Screen point (pixels, y up) of the pointer that pressed it, or last touched it.
    Vector2 TouchPosition() const { return _touchPosition; }

    void OnDisable() override;

private:
    friend class TouchManager;
    bool _pressed = false;
    bool _hovered = false;
    bool _over = false;
    int _pointer = -1;
    Vector2 _touchPosition;
    InstanceList<TouchItem> _listed{this};  // the touch manager casts only among enabled items' boxes
};
