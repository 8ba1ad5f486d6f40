#pragma once
// Destroys its object when told to (from an animation event or a button).
#include "platform/engine/component.h"

class Util_DestroyIt : public Component {
public:
    void OnDestroyIt() { Object::Destroy(GetGameObject()); }
    void Awake() override {
        RegisterMessage("OnDestroyIt", [this] { OnDestroyIt(); });
    }
};
