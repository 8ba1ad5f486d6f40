#pragma once
// Asks every 1.5 s whether a web page answers (status 200 to 298 with a body, within 5 s) and reports the
// first result and every change. Kept for completeness: nothing listens to it.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_ServerCheckInternetConnection : public Component {
public:
    enum class StateConnection { kUnkown = -1, kOffLine = 0, kOnLine = 1 };
    using DelegateInternetOnLine = void();
    using DelegateInternetOffLine = void();

    static inline ClassEvent<> OnInternetOnLine;
    static inline ClassEvent<> OnInternetOffLine;

    float pool_check_internet_connection = 1.5f;
    float _timeOutSeconds = 5;
    // The page asked; empty means the game server's origin.
    std::string _address;

    StateConnection State() const { return _state; }

    void Start() override;

private:
    static Routine __check(Ref<KOTRIL_ServerCheckInternetConnection> self);
    void Result(bool online);

    StateConnection _state = StateConnection::kUnkown;
};
