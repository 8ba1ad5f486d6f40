#pragma once
// The local player's face portrait and labels shown outside the figures.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class Sprite;
class TextMesh;

class KOTRIL_ProfileAvatar : public Component {
public:
    Ref<Sprite> avatar;
    void SetAvatar();
    void OnEnable() override;
    void OnDisable() override;
};

class KOTRIL_StepBarMenu : public Component {
public:
    std::vector<Ref<GameObject>> steps;
    Ref<Sprite> avatar;
    void Start() override;
    void OnEnable() override;
};

// The local player's strength, pulsing when it changes.
class KOTRIL_ExpProfile : public Component {
public:
    int _currentExp = 1;
    void Update() override;
};

class KOTRIL_AvatarID : public Component {
public:
    Ref<TextMesh> _text;
    void Start() override;
};
