/*
 * Ties the shared prize popup to the black card: it supplies the template, the server request and
 * the card component, and passes server replies on to the base class. The replies arrive through
 * static callbacks, joined while the popup is enabled.
 */
#include "battle/game_win_black_card.h"

#include "cards/card_black_entity.h"
#include "cards/card_view_templates.h"
#include "server/server_callback.h"
#include "server/server_control.h"

Template KOTRIL_GameWinBlackCard::Popup() {
    return BuildPopup<KOTRIL_GameWinBlackCard>("WinBlackCard", KOTRIL_CardViewTemplates::Black());
}

void KOTRIL_GameWinBlackCard::OnEnable() {
    KOTRIL_ServerCallback::OnGameGetBlackCard.Add(this,
                                                  &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCard);
    KOTRIL_ServerCallback::OnGameGetBlackCardError.Add(
        this, &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCardError);
}

// Each removal names the same object and method as its Add, so a disabled popup is no longer
// called.
void KOTRIL_GameWinBlackCard::OnDisable() {
    KOTRIL_ServerCallback::OnGameGetBlackCard.Remove(
        this, &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCard);
    KOTRIL_ServerCallback::OnGameGetBlackCardError.Remove(
        this, &KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCardError);
}

void KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCard(std::string args) {
    Prize(args);
}

void KOTRIL_GameWinBlackCard::HandleServer_OnGameGetBlackCardError(std::string error) {
    PrizeError(error);
}

// The id travels as decimal text; the server pointer is used unchecked, so the caller must pass a
// valid one.
void KOTRIL_GameWinBlackCard::Ask(KOTRIL_ServerControl* server, int idPlayer) {
    server->Game_GetBlackCard(std::to_string(idPlayer));
}

KOTRIL_CardEntity* KOTRIL_GameWinBlackCard::View(GameObject* card) const {
    return card->GetComponent<KOTRIL_CardBlackEntity>();
}
