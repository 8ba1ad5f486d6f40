/*
 * Refreshes one flag from the server's answers. Awake lets a single component run the polling
 * loop; each pass clears the flag, sends the player's id through KOTRIL_ChallengeAlert and raises
 * the flag again only on kWaited. A reader therefore sees false from the start of a pass until its
 * reply has been read.
 */
#include "server/notifications.h"

#include "core/model/game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "server/check_challenge.h"
#include "server/request.h"

void KOTRIL_Notifications::Awake() {
    // A later copy destroys its whole game object and returns before it could start a second loop.
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    // Never polls offline.
    if (!KOTRIL_GameData::OFFLINE) StartRoutine(__checkChallenge(this));
}

Routine KOTRIL_Notifications::__checkChallenge(Ref<KOTRIL_Notifications> self) {
    while (self) {
        co_await WaitForSeconds(10);
        self->_challengeOrCombat = false;
        const KOTRIL_GameData* game = KOTRIL_GameData::Instance();
        if (!game || !game->Player() || !game->Player()->Properties() || game->Player()->GetID() < 0)
            co_return;
        co_await EndOfFrame();
        if (!KOTRIL_ChallengeAlert::PlayerLoggedOn()) co_return;
        const float started = Time::time;
        HttpTransfer transfer = KOTRIL_ChallengeAlert::Post(KOTRIL_GameData::Instance()->Player()->GetID());
        Log::Info("*** WWW:__check");
        co_await *transfer;
        KOTRIL_Request::LogQueryTime(started);
        if (!self) co_return;
        // A transport error costs only this pass: the flag stays cleared and the next try follows
        // the usual wait.
        if (!transfer->Error().empty()) {
            Log::Error("__checkChallenge: " + transfer->Error());
            continue;
        }
        Log::Reply(transfer->Text());
        if (KOTRIL_ChallengeAlert::Read(transfer->Text()) == KOTRIL_ChallengeAlert::Answer::kWaited)
            self->_challengeOrCombat = true;
    }
}
