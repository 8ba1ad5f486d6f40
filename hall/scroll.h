#pragma once
// The hall view's drag-pan. Only its switch is here so far: nothing switches it on in the hall, and it
// cannot be switched on while a message box is open.
#include "platform/engine/component.h"

class KOTRIL_Scroll : public Component {
public:
    using Component::Enabled;
    void Enabled(bool value);
};
