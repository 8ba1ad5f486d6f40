#pragma once
// Routes pointers to touch items once per frame, at the frame's input step. The item under a pointer is
// the topmost by camera (highest depth first), then by drawing order of what the item shows (its own
// drawable, else its children's), then nearest z. With multi-touch off only the mouse and the first finger
// count. Components that need every frame of a gesture join the input step (OnInput).
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

class Camera;
class GameObject;
class TouchItem;

class TouchManager {
public:
    static inline Event<> OnInput;             // raised every frame after the items were updated
    static inline Event<float> OnScrollWheel;  // mouse wheel change, when there is one

    // The topmost enabled item under a screen point (pixels, y up), or null.
    static TouchItem* ItemAt(Vector2 screenPoint);
    // A screen point on the item's collider centre, for injected touches.
    static bool ScreenPointOf(GameObject* object, Vector2& screenPoint);

    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);

    // Ends the presses of the items under `root` without a click (a scroll took the gesture over).
    static void CancelPressesInside(GameObject* root);
    static TouchItem* PressedItem(int pointer);
    // The pointer of the first press in progress (mouse or finger) and where it is; false when none.
    static bool PrimaryTouch(Vector2& screenPoint);

    static void Step();
    static void Reset();          // pointers and both events
    static void ResetPointers();  // pointers only
    static void Forget(TouchItem* item);

    // How many times the mouse's item was looked for: only after the mouse moved or the scene changed.
    static std::uint64_t HoverCasts() { return _hoverCasts; }

private:
    struct PointerState {
        Ref<TouchItem> pressed;
    };
    static void EndPress(TouchItem* item, bool wentUp, bool overItem);
    // The item under the resting mouse, cast again only when the mouse or the scene moved.
    static TouchItem* MouseItemAt(Vector2 screenPoint);
    // An item the cast hit, with its drawing key.
    struct Ranked {
        Ref<TouchItem> item;
        std::tuple<int, int, float> key;
    };
    static TouchItem* Cast(Vector2 screenPoint, std::vector<Ranked>* ranked);

    static inline std::map<int, PointerState> _pointers;
    static inline Ref<TouchItem> _hovered;
    // The last mouse cast: where, at which count of scene changes, what else it read, the items it hit
    // and the one it found.
    struct MouseCast {
        bool known = false;
        Vector2 at;
        std::uint64_t changes = 0;
        std::vector<std::uint32_t> inputs;
        std::vector<Ranked> ranked;
        Ref<TouchItem> item;
    };
    static MouseCast _mouseCast;
    static inline std::uint64_t _hoverCasts = 0;
};
