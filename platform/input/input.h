#pragma once
// Touch, mouse and key state, sampled once per frame. Positions are screen pixels, x to the right, y up.
// Pointer 0 is the mouse; pointers 1 and up are fingers. Events come from SDL in the window and from the
// headless driver's injection; both go through the same queue, applied at the frame's input step.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

struct InputPoint {
    float x = 0;
    float y = 0;
};

enum class KeyCode { kEscape, kBackspace, kReturn, kLeftShift, kRightShift, kSpace, kOther };

enum class PointerAction { kDown, kMove, kUp };

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded };

struct TouchState {
    int fingerId = 0;
    InputPoint position;
    InputPoint deltaPosition;
    TouchPhase phase = TouchPhase::kBegan;
};

class Input {
public:
    static constexpr int kMouse = 0;

    // Queue; applied by BeginFrame in order.
    static void QueuePointer(int pointer, PointerAction action, InputPoint at);
    static void QueueKey(KeyCode key, bool down);
    static void QueueWheel(float delta);
    static void QueueQuit() { _quitRequested = true; }
    static void QueueText(const std::string& utf8) { _queuedText += utf8; }
    // Turns a window event into queued input; window height flips y. Returns false for events it ignores.
    static bool FeedSdlEvent(const SDL_Event& event, int windowHeight);

    // The frame's input step: clears the last frame's edges, then applies the queue.
    static void BeginFrame();
    static void Reset();

    // Mouse (pointer 0); button 0 is the primary button.
    static bool GetMouseButton(int button = 0) { return button == 0 && _pointers[kMouse].pressed; }
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && _pointers[kMouse].down; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && _pointers[kMouse].up; }
    static InputPoint MousePosition() { return _pointers[kMouse].position; }
    static float MouseScrollDelta() { return _wheel; }

    // Fingers in contact this frame, including those that ended in it.
    static int TouchCount() { return static_cast<int>(_touches.size()); }
    static TouchState GetTouch(int index);
    static bool MultiTouchEnabled() { return _multiTouch; }
    static void SetMultiTouchEnabled(bool on) { _multiTouch = on; }

    // Any pointer by id (mouse or finger): held, went down this frame, went up this frame, position.
    static bool PointerHeld(int pointer);
    static bool PointerDown(int pointer);
    static bool PointerUp(int pointer);
    static InputPoint PointerPosition(int pointer);
    static std::vector<int> ActivePointers();  // held or released this frame, mouse first

    static bool GetKey(KeyCode key) { return _keys[key].held; }
    static bool GetKeyDown(KeyCode key) { return _keys[key].down; }
    static bool GetKeyUp(KeyCode key) { return _keys[key].up; }
    static bool BackKeyDown() { return GetKeyDown(KeyCode::kEscape); }
    // Characters typed this frame (UTF-8), as the keyboard produced them.
    static const std::string& InputString() { return _text; }
    static bool QuitRequested() { return _quitRequested; }

private:
    struct Pointer {
        InputPoint position;
        InputPoint previous;
        bool pressed = false;
        bool down = false;
        bool up = false;
        bool moved = false;
    };
    struct Key {
        bool held = false, down = false, up = false;
    };
    struct Queued {
        bool isKey = false;
        int pointer = 0;
        PointerAction action = PointerAction::kMove;
        InputPoint at;
        KeyCode key = KeyCode::kOther;
        bool keyDown = false;
    };
    static void RebuildTouches();

    static inline std::vector<Queued> _queue;
    static inline std::map<int, Pointer> _pointers;
    static inline std::map<KeyCode, Key> _keys;
    static inline std::vector<TouchState> _touches;
    static inline std::string _text;
    static inline std::string _queuedText;
    static inline float _wheel = 0;
    static inline float _queuedWheel = 0;
    static inline bool _multiTouch = true;
    static inline bool _quitRequested = false;
};
