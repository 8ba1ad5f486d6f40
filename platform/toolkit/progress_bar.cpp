/*
 * Clamps the value, pushes it into the fills that are set, and only then tells listeners.
 */
#include "platform/toolkit/progress_bar.h"

#include "platform/engine/math.h"
#include "platform/toolkit/sprite.h"

void ProgressBar::SetValue(float value) {
    value = Mathf::Clamp01(value);
    const bool changed = value != _value;
    _value = value;
    // Runs even for an unchanged value, so a newly assigned fill is brought up to date.
    Apply();
    if (changed) OnProgressChange.Raise(_value);
}

void ProgressBar::Apply() {
    if (clippedFill) clippedFill->clip.x1 = _value;
    if (scaledFill)
        scaledFill->transform.SetLocalScale({_value * fullScaleX, scaledFill->transform.LocalScale().y,
                                             scaledFill->transform.LocalScale().z});
}
