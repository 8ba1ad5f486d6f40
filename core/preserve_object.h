#pragma once
// Components that only keep their object across scene loads.
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_PreserveObject : public Component {
protected:
    void Start() override { SceneManager::DontDestroyOnLoad(GetGameObject()->Root()); }
};

class SOCIAL : public Component {
protected:
    void Start() override { SceneManager::DontDestroyOnLoad(GetGameObject()->Root()); }
};
