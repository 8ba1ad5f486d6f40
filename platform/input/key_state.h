#pragma once
// Physical keys by the platform's key code (SDL key codes: printable keys are their ASCII code, Backspace 8,
// Return 13). Pressed this frame and held, sampled at the frame's input step like the rest of Input.
#include <map>
#include <vector>

class KeyState {
public:
    static constexpr int kBackspace = 8;
    static constexpr int kReturn = 13;
    static const int kLeftShift;
    static const int kRightShift;

    // Queued; applied by BeginFrame in order. A deferred entry is applied one frame's step later.
    static void Queue(int code, bool down, bool deferred = false);
    static void BeginFrame();
    static void Reset();

    static bool GetKeyDown(int code);
    static bool GetKey(int code);
    static bool ShiftHeld() { return GetKey(kLeftShift) || GetKey(kRightShift); }

private:
    struct Key {
        bool held = false, down = false;
    };
    struct Queued {
        int code = 0;
        bool down = false;
        bool deferred = false;
    };
    static inline std::map<int, Key> _keys;
    static inline std::vector<Queued> _queue;
};
