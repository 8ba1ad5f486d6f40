#pragma once
// SDL_ttf keeps one FreeType library for every font: its faces are opened and closed one at a time,
// whatever the thread. An open face is then used by one thread at a time.
#include <mutex>

inline std::mutex& FontFaceLock() {
    static std::mutex lock;
    return lock;
}
