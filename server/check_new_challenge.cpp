/*
 * Runs a challenge check when the player leaves the challenge form or when Check is called, then
 * updates the badge and raises one of two events. The request and its reading are shared through
 * KOTRIL_ChallengeAlert::Ask.
 */
#include "server/check_new_challenge.h"

#include "core/model/game_data.h"
#include "platform/render/drawable.h"
#include "server/check_challenge.h"
#include "server/server_callback.h"

void KOTRIL_CheckNewChallenge::OnEnable() {
    // Each Add here has its matching Remove in OnDisable, so a disabled component no longer reacts
    // to these events.
    KOTRIL_ServerCallback::OnLogon.Add(this, &KOTRIL_CheckNewChallenge::HandleOnLogon);
    OnExitChallengeForm.Add(this, &KOTRIL_CheckNewChallenge::HandleOnExitForm);
}

void KOTRIL_CheckNewChallenge::OnDisable() {
    KOTRIL_ServerCallback::OnLogon.Remove(this, &KOTRIL_CheckNewChallenge::HandleOnLogon);
    OnExitChallengeForm.Remove(this, &KOTRIL_CheckNewChallenge::HandleOnExitForm);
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
    return KOTRIL_ChallengeAlert::Ask([self](KOTRIL_ChallengeAlert::Answer answer) {
        // An unreadable reply says nothing about challenges, so the badge keeps its state and no
        // event is raised.
        if (!self || answer == KOTRIL_ChallengeAlert::Answer::kNotXml ||
            answer == KOTRIL_ChallengeAlert::Answer::kNoResult)
            return;
        const bool waited = answer == KOTRIL_ChallengeAlert::Answer::kWaited;
        self->ShowBadge(false);
        if (waited) self->ShowBadge(true);
        if (waited)
            OnPlayerHaveChallenge.Raise();
        else
            OnPlayerNoChallenge.Raise();
    });
}
