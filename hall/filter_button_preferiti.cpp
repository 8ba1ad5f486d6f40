/*
 * Raises the event of the favourites tab that was toggled, then switches the other one off, so
 * that the two do not both look chosen.
 */
#include "hall/filter_button_preferiti.h"

#include "platform/toolkit/toggle.h"

void KOTRIL_FilterButtonPreferiti::OnToggle(Component* sender) {
    if (!sender) return;
    if (sender == _buttonFilterPreferiti.Get()) {
        OnFilterButtonPreferiti.Raise();
        if (_buttonFilterCerca) _buttonFilterCerca->SetOn(false, false);
    } else if (sender == _buttonFilterCerca.Get()) {
        OnFilterButtonCerca.Raise();
        if (_buttonFilterPreferiti) _buttonFilterPreferiti->SetOn(false, false);
    }
}
