/*
 * Passes the typed code and the close request on to subscribers, with empty text when no field is
 * set.
 */
#include "accounts/form_register_card.h"

#include "platform/toolkit/text_input.h"

void KOTRIL_FormRegisterCard::OnRegister() {
    if (!OnRegisterCard.Empty()) OnRegisterCard.Raise(_code ? _code->Text() : std::string());
}

void KOTRIL_FormRegisterCard::OnExit() {
    if (!OnClose.Empty()) OnClose.Raise();
}
