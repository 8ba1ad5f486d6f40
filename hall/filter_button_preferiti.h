#pragma once
// The favourites form's two-tab bar: each tab control calls OnToggle when the user toggles it; the bar
// raises the tab's class-level event and sets the other tab off (from code, so it raises nothing).
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Toggle;

class KOTRIL_FilterButtonPreferiti : public Component {
public:
    using DelegateFilterButtonPreferiti = void();
    using DelegateFilterButtonCerca = void();
    static inline ClassEvent<> OnFilterButtonPreferiti;
    static inline ClassEvent<> OnFilterButtonCerca;

    Ref<Toggle> _buttonFilterPreferiti;
    Ref<Toggle> _buttonFilterCerca;

    // Any sender but the two tabs does nothing.
    void OnToggle(Component* sender);
};
