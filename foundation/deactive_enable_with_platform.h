#pragma once
// Shows or hides its object at start on the platforms whose flag is set. This build counts as Android,
// the platform the scenes were set up for.
#include "platform/engine/component.h"

class Util_DeactiveEnableWithPlatform : public Component {
public:
    void Start() override {
        if (Android) GetGameObject()->SetActive(value);
    }

    bool WindowsAndMac = false;
    bool WindowsStore = false;
    bool WindowsPhone = false;
    bool Apple = false;
    bool Android = false;
    bool _Editor = false;
    bool value = false;
};
