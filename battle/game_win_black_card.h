#pragma once
// The black-card prize popup of the match: the special-card popup's scheme with a black card and longer
// waits. Without server access or global state it asks nothing and shows nothing.
#include <string>

#include "battle/pieces/game_win_prize_card.h"

class KOTRIL_GameWinBlackCard : public KOTRIL_GameWinPrizeCard {
public:
    KOTRIL_GameWinBlackCard() : KOTRIL_GameWinPrizeCard({"Black card prize", 2, nullptr}) {}

    Ref<GameObject> _blackCard;  // not used
    bool _test = false;          // not used

    // The popup: a dimmed panel and the child "Card"; its card template is a black card at half size.
    static Template Popup();

    void OnEnable() override;
    void OnDisable() override;

    void HandleServer_OnGameGetBlackCard(std::string args);
    void HandleServer_OnGameGetBlackCardError(std::string error);

protected:
    void Ask(KOTRIL_ServerControl* server, int idPlayer) override;
    KOTRIL_CardEntity* View(GameObject* card) const override;
};
