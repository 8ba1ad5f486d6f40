#pragma once
// Frame time, sampled once per frame by the frame loop. Read-only for game code except timeScale.
#include <cstdint>

struct Time {
    static inline float deltaTime = 0;  // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0;
    static inline float time = 0;  // scaled seconds since start
    static inline float unscaledTime = 0;
    static inline float realtimeSinceStartup = 0;
    static inline float timeScale = 1;
    static inline std::int64_t frameCount = 0;  // frames run; the first frame is 1
    static inline double timeAsDouble = 0;      // time without float rounding, for waits
    static inline double unscaledTimeAsDouble = 0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = 0;
        timeScale = 1;
        frameCount = 0;
        timeAsDouble = unscaledTimeAsDouble = 0;
    }
};
