#pragma once
// Drives Http::Poll until a condition holds, waiting on the sockets in between. Bounded, so a stuck
// transfer fails its test instead of hanging the suite.
#include <functional>

#include "platform/net/http.h"

inline bool PumpUntil(const std::function<bool()>& condition, int maxRounds = 1500) {
    for (int i = 0; i < maxRounds; ++i) {
        if (condition()) return true;
        Http::WaitAndPoll(10);
    }
    return condition();
}

inline bool PumpUntilDone(const HttpTransfer& transfer) {
    return PumpUntil([&] { return transfer->IsDone(); });
}
