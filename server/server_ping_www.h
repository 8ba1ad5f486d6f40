#pragma once
// Whether the game server can be reached: while the game runs online, posts the game version to the
// connection-test script 2 s after the end of each check. Lives across scene loads; the first copy wins.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_ServerPingWWW : public Component {
public:
    using PingDone = void();
    using PingError = void();

    // The result of the last finished check.
    static bool IsConnect() { return _isConnect; }
    static inline ClassEvent<> OnPingDone;
    static inline ClassEvent<> OnPingError;

    static Ref<KOTRIL_ServerPingWWW> Instance() { return _instance; }
    // Tests: forget the instance and the last result.
    static void ResetForTests();

    float _constTimeToNextPing = 2;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static Routine __checkLoop(Ref<KOTRIL_ServerPingWWW> self);
    void CheckDone(const std::string& error, const std::string& text);

    bool _checkError = false;
    RoutineHandle _loop;

    static inline bool _isConnect = false;
    static inline Ref<KOTRIL_ServerPingWWW> _instance;
};
