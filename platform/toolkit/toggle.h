#pragma once
// An on/off switch: a click on the object's touch item flips it; the "on" and "off" objects show the state.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TouchItem;

class Toggle : public Component {
public:
    Event<> OnToggle;
    Ref<GameObject> onObject;
    Ref<GameObject> offObject;

    bool IsOn() const { return _isOn; }
    // Raises OnToggle when the state changes and `notify` is set.
    void SetOn(bool on, bool notify = true);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked() { SetOn(!_isOn); }
    void Show();
    bool _isOn = false;
    Ref<TouchItem> _item;
};
