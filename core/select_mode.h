#pragma once
// The first scene's mode switch: sets the offline flag and loads "Boot".
#include "platform/engine/component.h"

class SelectMode : public Component {
public:
    bool Offline = true;
    // For a button of the first scene.
    void BootMode(bool mode);

protected:
    void Start() override;
};
