#pragma once
// Functions other layers register for the program's main loop (the renderer sets them).
#include <functional>
#include <string>

struct AppHooks {
    // Saves what is on screen as PNG; false when it could not.
    static inline std::function<bool(const std::string& file)> screenshot;
    // Opens the window (or, headless, the offscreen surface); false when no display could be opened.
    static inline std::function<bool(bool headless)> openDisplay;
    static inline std::function<void()> closeDisplay;
    // false: frames are not drawn, a screenshot draws the one it saves.
    static inline std::function<void(bool each)> drawEachFrame;
};
