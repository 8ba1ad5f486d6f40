#pragma once
// Presses a button in (to 0.9 of its size) while held and lets it grow back when released.
#include "platform/engine/component.h"

class TouchItem;

class Util_ButtonAnimationState : public Component {
public:
    enum class State { kIdle = 0, kDown = 1, kUp = 2 };

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnPointerClick();
    void OnPointerEnter() {}
    void OnPointerExit() {}
    void OnPointerDown() { _state = State::kDown; }
    void OnPointerUp() { _state = State::kUp; }

    float _scale = 1;
    State _state = State::kIdle;
    static inline float _speedanimation = 2;

private:
    bool Interactable() const;
    Ref<TouchItem> _button;
};
