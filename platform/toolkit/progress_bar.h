#pragma once
// A bar filled to `Value` (0 to 1): it clips its fill sprite, or stretches its fill object along x.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Sprite;

class ProgressBar : public Component {
public:
    Event<float> OnProgressChange;
    Ref<Sprite> clippedFill;     // shown up to the value, from the left
    Ref<GameObject> scaledFill;  // its local scale x becomes value times fullScaleX
    float fullScaleX = 1;

    float Value() const { return _value; }
    // Clamped to 0..1; raises OnProgressChange when it changes.
    void SetValue(float value);
    void Start() override { Apply(); }

private:
    void Apply();
    float _value = 0;
};
