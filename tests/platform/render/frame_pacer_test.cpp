// The window's frame pacing on a clock the test moves: never two frame starts closer than a period, no
// drift over many frames, no catch-up burst after a slow frame, and vsync trusted only while it waits.
#include "platform/render/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr Clock::duration kPeriod = FramePacer::kSixtieth;

TEST(FramePacer, FastFramesStartOnTheTicksWithoutDrift) {
    FramePacer pacer;
    const Clock::time_point t0{};
    Clock::time_point start = pacer.WakeAt(t0, kPeriod, false);
    EXPECT_EQ(start, t0);  // nothing to pace the first frame against
    // Ten minutes of frames that take 3 ms, each ending a little differently.
    const int frames = 60 * 600;
    for (int i = 1; i <= frames; ++i) {
        const Clock::time_point end = start + milliseconds(3) + microseconds(i % 7 * 100);
        const Clock::time_point wake = pacer.WakeAt(end, kPeriod, false);
        ASSERT_EQ(wake, t0 + i * kPeriod) << "frame " << i;
        // The sleep overshoots a little: the ticks stay where they were.
        start = wake + microseconds(80);
    }
}

TEST(FramePacer, TableOfFrames) {
    struct Frame {
        const char* what;
        double endsAfterMs;  // the frame ends this long after it started
        bool vsync;
        double nextStartsAfterMs;  // and the next starts this long after the first frame's start
    };
    const double p = std::chrono::duration<double, std::milli>(kPeriod).count();
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"a slow frame starts the next at once, and no burst follows",
         {{"fast", 2, false, p},
          {"slow", 25, false, p + 25},
          {"fast", 2, false, 2 * p + 25},
          {"fast", 2, false, 3 * p + 25}}},
        {"a frame that ends exactly on its tick does not wait",
         {{"on the tick", p, false, p}, {"fast", 1, false, 2 * p}}},
        {"vsync that waited is the pace",
         {{"waited", p, true, p},
          {"waited long", p + 0.3, true, 2 * p + 0.3},
          {"waited", p - 0.2, true, 3 * p + 0.1}}},
        {"vsync that did not wait: the ticks as without it",
         {{"returned at once", 0.4, true, p},
          {"returned at once", 0.4, true, 2 * p},
          {"waited again", p, true, 3 * p}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        const Clock::time_point t0{};
        pacer.WakeAt(t0, kPeriod, false);
        Clock::time_point start = t0;
        for (const Frame& f : c.frames) {
            SCOPED_TRACE(f.what);
            const auto ms = [](double v) {
                return std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double, std::milli>(v));
            };
            const Clock::time_point next = pacer.WakeAt(start + ms(f.endsAfterMs), kPeriod, f.vsync);
            const double startsAfterMs = std::chrono::duration<double, std::milli>(next - t0).count();
            EXPECT_NEAR(startsAfterMs, f.nextStartsAfterMs, 1e-3);
            start = next;
        }
    }
}

}  // namespace
