#pragma once
// The special-card prize at the end of a match: asks the server for the card, shows it face down under
// the child "Card", turns it face up with a pulse and then reports that it is done. The server (or,
// offline, the server access) has already put the card in the collection; the popup only shows it.
#include <string>

#include "battle/pieces/game_win_prize_card.h"

class KOTRIL_GameWinSpecialCard : public KOTRIL_GameWinPrizeCard {
public:
    // The prize shown when there is no server access or no global state.
    static constexpr const char* kFixedPrize =
        "@0@S@2026@p5@none@special_preistorici@5@5@0@0.0@0.0@0.0@0@0@0.0@0@0@0@1.18";

    KOTRIL_GameWinSpecialCard() : KOTRIL_GameWinPrizeCard({"Special card prize", 1, kFixedPrize}) {}

    Ref<GameObject> _specialCard;  // not used

    // The popup: a dimmed panel and the child "Card"; its card template is a special card at half size.
    static Template Popup();

    void OnEnable() override;
    void OnDisable() override;

    void HandleServer_OnGameGetSpecialCard(std::string args);
    void HandleServer_OnGameGetSpecialCardError(std::string error);

protected:
    void Ask(KOTRIL_ServerControl* server, int idPlayer) override;
    KOTRIL_CardEntity* View(GameObject* card) const override;
};
