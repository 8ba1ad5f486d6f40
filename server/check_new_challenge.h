#pragma once
// The hall's on-demand challenge check: shows its own badge while a challenge or combat waits and raises
// one of two class-level events.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_CheckNewChallenge : public Component {
public:
    using DelegatePlayerHaveChallenge = void();
    using DelegatePlayerNoChallenge = void();
    static inline ClassEvent<> OnPlayerHaveChallenge;
    static inline ClassEvent<> OnPlayerNoChallenge;
    // Raised when the player leaves the challenge list; the list declares it as
    // KOTRIL_SfideScrollList::OnExitForm, so the check listens without including the hall.
    static inline ClassEvent<> OnExitChallengeForm;

    void Check();

    void OnEnable() override;
    void OnDisable() override;

private:
    static Routine __check(Ref<KOTRIL_CheckNewChallenge> self);
    void HandleOnLogon(std::string args0);
    void HandleOnExitForm();
    void ShowBadge(bool shown);
};
