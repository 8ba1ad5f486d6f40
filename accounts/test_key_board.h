#pragma once
// Developer scene: opens the on-screen keyboard and hides it again once the player is done with it.
#include "accounts/virtual_keyboard.h"
#include "platform/engine/component.h"

class TestKeyBoard : public Component {
public:
    Ref<KOTRIL_VirtualKeyboard> _keyboard;

    void Start() override { StartRoutine(Run(Ref<TestKeyBoard>(this))); }

private:
    static Routine Run(Ref<TestKeyBoard> self);
};
