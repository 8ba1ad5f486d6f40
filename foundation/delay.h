#pragma once
// Raises its event once, a set number of milliseconds after it starts.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Util_Delay : public Component {
public:
    void Start() override { StartRoutine(Wait(this)); }

    float _time = 1000;
    CallbackList _finished;

private:
    static Routine Wait(Ref<Util_Delay> self) {
        co_await WaitForSeconds(self->_time / 1000);
        if (self) self->_finished.Invoke();
    }
};
