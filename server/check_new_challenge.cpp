#include "server/check_new_challenge.h"

#include "core/game_data.h"
#include "foundation/debug_console.h"
#include "hall/sfide_scroll_list.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/drawable.h"
#include "server/check_challenge.h"
#include "server/request.h"
#include "server/server_callback.h"

void KOTRIL_CheckNewChallenge::OnEnable() {
    KOTRIL_ServerCallback::OnLogon.Add(this, &KOTRIL_CheckNewChallenge::HandleOnLogon);
    KOTRIL_SfideScrollList::OnExitForm.Add(this, &KOTRIL_CheckNewChallenge::HandleOnExitForm);
}

void KOTRIL_CheckNewChallenge::OnDisable() {
    KOTRIL_ServerCallback::OnLogon.Remove(this, &KOTRIL_CheckNewChallenge::HandleOnLogon);
    KOTRIL_SfideScrollList::OnExitForm.Remove(this, &KOTRIL_CheckNewChallenge::HandleOnExitForm);
}

void KOTRIL_CheckNewChallenge::HandleOnLogon(std::string /*args0*/) {}

void KOTRIL_CheckNewChallenge::HandleOnExitForm() {
    Check();
}

void KOTRIL_CheckNewChallenge::Check() {
    if (KOTRIL_GameData::OFFLINE) return;
    StartRoutine(__check(this));
}

void KOTRIL_CheckNewChallenge::ShowBadge(bool shown) {
    if (auto* badge = GetComponent<Drawable>()) badge->rendererEnabled = shown;
}

Routine KOTRIL_CheckNewChallenge::__check(Ref<KOTRIL_CheckNewChallenge> self) {
    if (!KOTRIL_ChallengeAlert::PlayerLoggedOn()) co_return;
    co_await EndOfFrame();
    if (!KOTRIL_ChallengeAlert::PlayerLoggedOn()) co_return;
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_ChallengeAlert::Post(KOTRIL_GameData::Instance()->Player()->GetID());
    Log::Info("*** WWW:__check");
    co_await *transfer;
    KOTRIL_Request::LogQueryTime(started);
    if (!transfer->Error().empty()) {
        DebugConsole::LogError(transfer->Error());
        KOTRIL_ServerCallback::CallAlertError(transfer->Error());
        co_return;
    }
    Log::Info(transfer->Text());
    const auto answer = KOTRIL_ChallengeAlert::Read(transfer->Text());
    if (!self || answer == KOTRIL_ChallengeAlert::Answer::kNotXml ||
        answer == KOTRIL_ChallengeAlert::Answer::kNoResult)
        co_return;
    const bool waited = answer == KOTRIL_ChallengeAlert::Answer::kWaited;
    self->ShowBadge(false);
    if (waited) self->ShowBadge(true);
    if (waited)
        OnPlayerHaveChallenge.Raise();
    else
        OnPlayerNoChallenge.Raise();
}
