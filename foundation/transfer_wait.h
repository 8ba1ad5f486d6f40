#pragma once
// A completion that a routine can wait on until an HTTP transfer ends.
#include "platform/engine/routine.h"
#include "platform/net/http.h"

inline Completion TransferDone(const HttpTransfer& transfer) {
    Completion done;
    transfer->OnDone([done]() mutable { done.Complete(); });
    return done;
}
