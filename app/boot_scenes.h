#pragma once
// The start-up scenes: the first scene loads "Boot"; "Boot" holds the kept manager that, after its
// count-down, loads the next scene.
#include <string>

#include "platform/engine/component.h"

class FirstSceneLoader : public Component {
public:
    std::string target = "Boot";
    void Start() override;
};

// Kept across loads; a later copy destroys its own object.
class BootManager : public Component {
public:
    static inline Ref<BootManager> Instance;
    float countdown = 4.0f;
    std::string nextScene = "MainMenu";
    void Awake() override;
    void Start() override;

private:
    Routine LoadAfterCountdown(float seconds, std::string scene);
};
