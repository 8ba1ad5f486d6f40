/*
 * Keeps two objects in step with an on/off state, and listens for clicks only while enabled.
 */
#include "platform/toolkit/toggle.h"

#include "platform/toolkit/touch_item.h"

void Toggle::SetOn(bool on, bool notify) {
    const bool changed = on != _isOn;
    _isOn = on;
    // Refreshed even without a change, which corrects objects switched elsewhere.
    Show();
    if (changed && notify) OnToggle.Raise();
}

void Toggle::Show() {
    if (onObject) onObject->SetActive(_isOn);
    if (offObject) offObject->SetActive(!_isOn);
}

void Toggle::OnEnable() {
    _item = GetComponent<TouchItem>();
    if (_item) _item->OnClick.Add(this, &Toggle::Clicked);
    Show();
}

void Toggle::OnDisable() {
    if (_item) _item->OnClick.Remove(this, &Toggle::Clicked);
}
