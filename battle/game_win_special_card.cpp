/*
 * Ties the shared prize popup to the special card, in the same way as the black one: template,
 * request and card component come from here, while the base class handles the prize text and the
 * error. The replies arrive through static callbacks, joined while the popup is enabled.
 */
#include "battle/game_win_special_card.h"

#include "cards/card_special_entity.h"
#include "cards/card_view_templates.h"
#include "server/server_callback.h"
#include "server/server_control.h"

Template KOTRIL_GameWinSpecialCard::Popup() {
    return BuildPopup<KOTRIL_GameWinSpecialCard>("WinSpecialCard", KOTRIL_CardViewTemplates::Special());
}

void KOTRIL_GameWinSpecialCard::OnEnable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Add(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Add(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCardError);
}

// Must mirror the Adds pair by pair; a callback left behind would still point at this popup after
// it is disabled.
void KOTRIL_GameWinSpecialCard::OnDisable() {
    KOTRIL_ServerCallback::OnGameGetSpecialCard.Remove(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCard);
    KOTRIL_ServerCallback::OnGameGetSpecialCardError.Remove(
        this, &KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCardError);
}

void KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCard(std::string args) {
    Prize(args);
}

void KOTRIL_GameWinSpecialCard::HandleServer_OnGameGetSpecialCardError(std::string error) {
    PrizeError(error);
}

// Needs a valid server pointer, which is not tested here; the id is sent as decimal text.
void KOTRIL_GameWinSpecialCard::Ask(KOTRIL_ServerControl* server, int idPlayer) {
    server->Game_GetSpecialCard(std::to_string(idPlayer));
}

KOTRIL_CardEntity* KOTRIL_GameWinSpecialCard::View(GameObject* card) const {
    return card->GetComponent<KOTRIL_CardSpecialEntity>();
}
