#pragma once
// Moves an object to a position over a time with an easing curve, then calls back and removes itself.
// The first step runs inside the starting call; later steps run at the end of each frame.
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

enum class Ease { kLinear, kSineIn, kSineOut };

class PositionTween : public Component {
public:
    // Eased fraction of the way at progress t (clamped to 0..1).
    static float Apply(Ease ease, float t);

    // Starts a tween of the world position (or the local one) of `target` from where it is now. A time of
    // 0 or less lands at once. `onComplete` runs once, in the step that lands, unless the tween is stopped.
    static PositionTween* MoveTo(GameObject* target, Vector3 to, float seconds, Ease ease,
                                 std::function<void()> onComplete = {}, bool local = false);

    bool IsDone() const { return _done; }
    float Progress() const { return _t; }
    // Stops where it is; no callback.
    void Stop();

private:
    Routine Run();
    void Place(Vector3 p);

    Vector3 _from{}, _to{};
    float _seconds = 0;
    Ease _ease = Ease::kLinear;
    bool _local = false;
    bool _done = false;
    float _t = 0;
    std::function<void()> _onComplete;
};
