#pragma once
// Asks every 10 s whether a challenge or combat waits and keeps the answer. Lives across scene loads; the
// first copy wins. Its loop ends for good on a pass without a logged-on player.
#include "platform/engine/component.h"

class KOTRIL_Notifications : public Component {
public:
    static Ref<KOTRIL_Notifications> Instance() { return _instance; }
    static void ResetForTests() { _instance = nullptr; }

    bool ChallengeOrCombat() const { return _challengeOrCombat; }

    void Awake() override;

private:
    static Routine __checkChallenge(Ref<KOTRIL_Notifications> self);

    bool _challengeOrCombat = false;
    static inline Ref<KOTRIL_Notifications> _instance;
};
