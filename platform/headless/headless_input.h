#pragma once
// Input injected by tests and by --headless runs. The input layer drains it in its input hook.
#include <deque>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

struct InjectedInput {
    enum class Kind { kPress, kRelease, kMove, kBack };
    Kind kind = Kind::kPress;
    int finger = 0;
    Vector2 point;           // screen pixels, origin top-left
    Ref<GameObject> target;  // set when injected on an object: the touch layer aims at it
};

class HeadlessInput {
public:
    static void Press(Vector2 point, int finger = 0);
    static void Release(Vector2 point, int finger = 0);
    static void Move(Vector2 point, int finger = 0);
    static void PressOn(GameObject* target, int finger = 0);
    static void ReleaseOn(GameObject* target, int finger = 0);
    static void Back();
    static void Push(InjectedInput input);

    // Everything queued, oldest first; empties the queue.
    static std::vector<InjectedInput> Drain();
    static bool Empty();
    static void Clear();
};
