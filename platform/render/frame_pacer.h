#pragma once
// Paces a window's frame loop so it never draws more frames than the display shows. Where the present waits
// for the display (vsync), that wait is the pace; otherwise the loop sleeps to the next tick of its period.
// A frame that runs past its tick starts the next one at once and the ticks count on from there: a slow
// frame costs itself, not the frames after it.
#include <chrono>
#include <optional>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kSixtieth =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));

    // When the loop should start its next frame, the frame before having ended at `now`. With `vsync` the
    // present already waited, unless the frame came round in under half a period (a hidden window, a
    // driver that reports vsync and does not wait): then the loop waits for the tick as without it.
    Clock::time_point WakeAt(Clock::time_point now, Clock::duration period, bool vsync);
    // After a frame of the open window: sleeps until WakeAt(now) for the window's frame time and vsync.
    void Wait();

private:
    std::optional<Clock::time_point> _frameStart;  // when the frame that just ended began
};
