/*
 * Polls a page for as long as the component lives and turns each reply into an online or offline
 * state. Start launches the routine; every pass waits, asks, judges the transfer and hands the
 * verdict to Result, which stores it and raises the event.
 */
#include "server/server_check_internet_connection.h"

#include "foundation/urls.h"
#include "platform/engine/time.h"
#include "platform/net/http.h"

void KOTRIL_ServerCheckInternetConnection::Start() {
    StartRoutine(__check(this));
}

Routine KOTRIL_ServerCheckInternetConnection::__check(Ref<KOTRIL_ServerCheckInternetConnection> self) {
    while (self) {
        co_await WaitForSeconds(self->pool_check_internet_connection);
        if (!self) co_return;
        const std::string address = self->_address.empty() ? KOTRIL_Urls::Origin() + "/" : self->_address;
        HttpTransfer transfer = Http::Get(address);
        const float deadline = Time::realtimeSinceStartup + self->_timeOutSeconds;
        // Captures copies of the transfer and the deadline, so the wait does not depend on the
        // component still existing.
        auto ended = [transfer, deadline] {
            return transfer->IsDone() || Time::realtimeSinceStartup >= deadline;
        };
        co_await WaitUntil(ended);
        if (!self) co_return;
        const bool online = transfer->IsDone() && transfer->Error().empty() && transfer->Status() >= 200 &&
                            transfer->Status() <= 298 && !transfer->Text().empty();
        // A transfer unfinished at the deadline counts as offline and is aborted before the next
        // pass starts another.
        if (!transfer->IsDone()) transfer->Abort();
        self->Result(online);
    }
}

void KOTRIL_ServerCheckInternetConnection::Result(bool online) {
    const StateConnection state = online ? StateConnection::kOnLine : StateConnection::kOffLine;
    // The state starts as kUnkown, so the first verdict always differs and raises.
    if (state == _state) return;
    _state = state;
    if (online)
        OnInternetOnLine.Raise();
    else
        OnInternetOffLine.Raise();
}
