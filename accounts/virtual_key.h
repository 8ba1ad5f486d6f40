#pragma once
// One key of the on-screen keyboard. It types the text of its label (first child's first child), which
// shows the object's name; physical keys press it too. Its button calls one of the three operations.
#include <string>

#include "platform/engine/component.h"

class KOTRIL_VirtualKey : public Component {
public:
    // What the key's button does.
    enum class Action { kType, kCanc, kReturn };

    std::string key;
    int keyCode = 0;
    int keyCodeAlt = 0;
    bool requireShift = false;
    Action action = Action::kType;

    void OnPress();
    void OnPressCanc();
    void OnPressReturn();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Clicked();
};
