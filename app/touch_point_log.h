#pragma once
// Test support for driving the window from outside (--log-touch-points): a touch item that a click at its
// centre reaches, and that has held still there for a few frames, is logged with that point in window
// pixels from the top left ("touch point 1040,652 MainMenu/Buttons/Shop"); when a click there no longer
// reaches it (covered, switched off, moved, gone) it is logged again ("touch point gone MainMenu/...").
#include <map>
#include <string>

class TouchItem;

class TouchPointLog {
public:
    static constexpr int kStillFrames = 10;

    // Looks once a frame, at the frame's end.
    static void Install();
    // One frame's look (the hook's body).
    static void Step();
    static void Reset() { Seen().clear(); }

private:
    struct Item {
        std::string path;
        int x = 0, y = 0;
        int stillFrames = 0;
        bool logged = false;
        bool reached = false;  // a click at its point reaches it this frame
    };
    static std::map<const TouchItem*, Item>& Seen();
};
