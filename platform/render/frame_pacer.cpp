#include "platform/render/frame_pacer.h"

#include <thread>

#include "platform/render/render_device.h"

FramePacer::Clock::time_point FramePacer::WakeAt(Clock::time_point now, Clock::duration period, bool vsync) {
    if (!_frameStart || (vsync && now - *_frameStart >= period / 2) || now >= *_frameStart + period) {
        _frameStart = now;
        return now;
    }
    _frameStart = *_frameStart + period;
    return *_frameStart;
}

void FramePacer::Wait() {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(RenderDevice::FrameSeconds()));
    const Clock::time_point wake = WakeAt(Clock::now(), period, RenderDevice::PresentsWithVsync());
    // An absolute deadline on the steady clock: the sleeps' own overshoot does not add up over frames.
    std::this_thread::sleep_until(wake);
}
