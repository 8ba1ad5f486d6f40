/*
 * Watches whether the server answers, either by a request loop started in Start or by probes sent
 * from Update, as _useWWW chooses. Both ways report through Answered and Failed, which share the
 * static connection flag and raise the events.
 */
#include "server/server_ping.h"

#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "server/request.h"

void KOTRIL_ServerPing::ResetForTests() {
    _instance = nullptr;
    _isConnect = false;
}

void KOTRIL_ServerPing::Awake() {
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
}

void KOTRIL_ServerPing::Start() {
    // Counts as an answer, so the probe mode gets its full waiting time before the first failure.
    _lastAnswer = Time::time;
    if (_useWWW) StartRoutine(__update(this));
}

Routine KOTRIL_ServerPing::__update(Ref<KOTRIL_ServerPing> self) {
    while (self) {
        Log::Info("*** WWW:__update");
        const float started = Time::time;
        HttpTransfer transfer = Http::Get(KOTRIL_Urls::kServerPing);
        co_await *transfer;
        // The object may have been destroyed during the request; self must be checked before it is
        // used again.
        if (!self) co_return;
        KOTRIL_Request::LogQueryTime(started);
        if (transfer->Error().empty()) {
            Log::Info("Internet done!");
            self->Answered();
        } else {
            self->Failed();
        }
        co_await WaitForSeconds(5);
    }
}

void KOTRIL_ServerPing::Update() {
    if (_useWWW) return;
    if (!_echo || Time::time - _echoStarted >= _constTimeToNextPing) {
        const std::string address = _echoAddress.empty() ? KOTRIL_Urls::Origin() + "/" : _echoAddress;
        _echo = Http::Probe(address);
        _echoStarted = Time::time;
        _echoAnswered = false;
    }
    if (_echo->Answered() && !_echoAnswered) {
        _echoAnswered = true;
        Log::Info("ping: " + std::to_string(static_cast<int>((Time::time - _echoStarted) * 1000)) + "ms");
        _lastAnswer = Time::time;
        Answered();
    } else if (Time::time - _lastAnswer > _constTimeToNextPing + 3) {
        Failed();
    }
}

void KOTRIL_ServerPing::Answered() {
    _isConnect = true;
    _checkError = false;
    OnPingDone.Raise();
}

void KOTRIL_ServerPing::Failed() {
    _isConnect = false;
    // One error event per outage; Answered clears the flag.
    if (_checkError) return;
    _checkError = true;
    Log::Warning("- ping: Error");
    OnPingError.Raise();
}
