#pragma once
// Puts drawing, input, touch and sound into the frame loop: the input hook reads window events and injected
// input, updates Input, routes touches and moves the mixer's clock; the draw hook draws every camera.
// Install is idempotent; cameras call it when they wake, and the program calls it before opening a display.
#include <filesystem>

class PlatformRuntime {
public:
    static void Install();
    // Opens the window or the offscreen surface, and the sound (silent headless or without a device).
    static bool OpenDisplay(bool headless, int width = 1280, int height = 720);
    static void CloseDisplay();

    static void InputStep();
    static void DrawFrame(bool present = true);
    static bool Screenshot(const std::filesystem::path& file);
    // Off: the draw hook draws nothing and a screenshot draws the frame it saves (a run that keeps only
    // its last picture).
    static void DrawEachFrame(bool each) { _drawEachFrame = each; }
    // Frames drawn since the display opened (tests check that drawing ran).
    static long FramesDrawn() { return _framesDrawn; }
    // How long the last DrawFrame took (benchmarks print update and draw apart).
    static double LastDrawSeconds() { return _lastDrawSeconds; }

private:
    static inline bool _installed = false;
    static inline long _framesDrawn = 0;
    static inline long long _lastFrame = 0;
    static inline double _lastDrawSeconds = 0;
    static inline bool _drawEachFrame = true;
    static inline long long _drawnFrame = -1;
};
