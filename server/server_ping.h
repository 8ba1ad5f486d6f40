#pragma once
// A second reachability monitor, kept for completeness: nothing listens to it. With `_useWWW` it GETs
// the connection-test script every 5 s; without, it sends a reachability probe every 2 s and counts the
// server lost when no probe answered for 5 s.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/net/http.h"

class KOTRIL_ServerPing : public Component {
public:
    using PingDone = void();
    using PingError = void();

    static bool IsConnect() { return _isConnect; }
    static inline ClassEvent<> OnPingDone;
    static inline ClassEvent<> OnPingError;
    static Ref<KOTRIL_ServerPing> Instance() { return _instance; }
    static void ResetForTests();

    bool _useWWW = true;
    float _constTimeToNextPing = 2;
    // Where the probe goes; empty means the game server's origin.
    std::string _echoAddress;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static Routine __update(Ref<KOTRIL_ServerPing> self);
    void Failed();
    void Answered();

    bool _checkError = false;
    HttpTransfer _echo;
    float _echoStarted = 0;
    float _lastAnswer = 0;
    bool _echoAnswered = false;

    static inline bool _isConnect = false;
    static inline Ref<KOTRIL_ServerPing> _instance;
};
