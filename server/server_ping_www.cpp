/*
 * Posts the game version to the server in a loop that lives while the component is enabled and the
 * game is online. CheckDone turns each reply into the static connection flag and the events:
 * success is raised after every good check, an error once per outage.
 */
#include "server/server_ping_www.h"

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "server/request.h"

void KOTRIL_ServerPingWWW::ResetForTests() {
    _instance = nullptr;
    _isConnect = false;
}

void KOTRIL_ServerPingWWW::Awake() {
    DebugConsole::Log("KOTRIL_ServerPingWWW: Awake");
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
}

void KOTRIL_ServerPingWWW::OnEnable() {
    if (KOTRIL_GameData::OFFLINE) return;
    DebugConsole::Log("KOTRIL_ServerPingWWW: OnEnable");
    _loop = StartRoutine(__checkLoop(this));
}

void KOTRIL_ServerPingWWW::OnDisable() {
    if (KOTRIL_GameData::OFFLINE) return;
    DebugConsole::Log("KOTRIL_ServerPingWWW: OnDisable");
    // Stopping the routine drops its transfer, which cancels the check under way.
    StopRoutine(_loop);
}

Routine KOTRIL_ServerPingWWW::__checkLoop(Ref<KOTRIL_ServerPingWWW> self) {
    while (self) {
        // Waiting comes first, so enabling the component gives no result before the delay has
        // passed.
        co_await WaitForSeconds(self->_constTimeToNextPing);
        Log::Info("KOTRIL_ServerPingWWW: __check");
        HttpTransfer transfer =
            KOTRIL_Request::Post(KOTRIL_Urls::kServerPing, {{"version", KOTRIL_Request::VersionText()}});
        co_await *transfer;
        // The object may be gone after the wait for the reply, so CheckDone must not be reached
        // without this check.
        if (!self) co_return;
        self->CheckDone(transfer->Error(), transfer->Text());
    }
}

void KOTRIL_ServerPingWWW::CheckDone(const std::string& error, const std::string& text) {
    // A reply without text counts as a failure even when the transfer reports no error.
    if (!error.empty() || text.empty()) {
        DebugConsole::Log("KOTRIL_ServerPingWWW: 3");
        DebugConsole::Log(error);
        Log::Warning(error);
        _isConnect = false;
        // With no listener the flag stays unset, so one that subscribes during an outage is told
        // at the next failed check.
        if (!OnPingError.Empty() && !_checkError) {
            DebugConsole::Log("*** Internet Error");
            Log::Warning("*** Internet Error");
            _checkError = true;
            OnPingError.Raise();
        }
        return;
    }
    Log::Info("*** Internet done!");
    _checkError = false;
    _isConnect = true;
    OnPingDone.Raise();
}
