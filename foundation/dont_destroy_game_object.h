#pragma once
// Keeps its object across scene loads.
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class Util_DontDestroyGameObject : public Component {
public:
    void OnEnable() override { DontDestroyOnLoad(GetGameObject()); }
};
