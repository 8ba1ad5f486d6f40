#pragma once
// A tween of the whole colour of the object's first drawable. Each step's duration counts from the start of
// the first step.
#include <vector>

#include "foundation/tween_alpha.h"

struct Util_TweenColorNode {
    Color _start;
    Color _end;
    float _timeTo = 0;
    float _delay = 0;
};

class Util_TweenColor : public Util_TweenComponent,
                        public Util_TweenSteps<Util_TweenColorNode>,
                        public Util_TweenDrawables {
public:
    using Node = Util_TweenColorNode;

    bool _autoDestroy = false;
    bool _autoDestroyScript = false;
    CallbackList _startEvent;  // raised by Play only
    CallbackList _finishedEvent;

    void Play(const std::vector<Node>& list);
    void SetColor(Color color);

    void Start() override;

protected:
    Routine Stepping(int generation) override;
};
