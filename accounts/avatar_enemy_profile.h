#pragma once
// Another player's profile: figure and results loaded from the server (offline, from the built-in hall
// list), with challenge, exit and erase buttons.
#include "accounts/opponent_profile.h"

class KOTRIL_AvatarEnemyProfile : public KOTRIL_OpponentProfile {
public:
    using DelegateOnErase = Event<>;
    DelegateOnErase OnErase;

    void SetData(AvatarRef data);
    void Handle_OnErase();

    void OnEnable() override;

private:
    Routine __getInfo(int idPlayer);
};
