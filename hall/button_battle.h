#pragma once
// The battle button exists only online: offline it hides its own object when it starts.
#include "platform/engine/component.h"

class KOTRIL_ButtonBattle : public Component {
protected:
    void Start() override;
};
