#pragma once
// Raises one event when its object is enabled and another when it is disabled.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Util_SystemAction : public Component {
public:
    void OnEnable() override { _actionOnEnable.Invoke(); }
    void OnDisable() override { _actionOnDisable.Invoke(); }

    CallbackList _actionOnEnable;
    CallbackList _actionOnDisable;
};
