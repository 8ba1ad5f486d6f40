#pragma once
// The frame loop. One frame:
//   input hooks -> network poll hooks -> Start (pending) -> Update -> routines (next frame, time,
//   conditions, completions) and timed calls -> LateUpdate -> draw hooks -> end-of-frame routines ->
//   destroys -> pending scene load.
// Both the window main loop and the headless driver call Frame(); nothing else advances time.
#include <functional>

enum class FrameHook {
    kInput,        // the touch manager's input step
    kNetworkPoll,  // HTTP polling, right after input
    kDraw,         // the renderer
    kFrameEnd,     // after the scene load; bookkeeping
};

class Engine {
public:
    // Runs one frame of unscaledDelta real seconds (Time::timeScale applies to deltaTime).
    static void Frame(float unscaledDelta);
    static bool InFrame();

    static int AddHook(FrameHook point, std::function<void()> fn);
    static void RemoveHook(int id);

    // Sends OnApplicationPause / OnApplicationQuit to every live component.
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();

    static void RequestQuit() { _quit = true; }
    static bool QuitRequested() { return _quit; }
    static bool IsHeadless() { return _headless; }
    static void SetHeadless(bool h) { _headless = h; }

    // Destroys every object (kept ones too), routines, timed calls, pending loads and resets Time.
    // Hooks and the scene table stay.
    static void Reset();

private:
    static inline bool _quit = false;
    static inline bool _headless = false;
};
