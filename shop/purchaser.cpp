/*
 * Close is registered as a message as well, so a sender can close the window by name.
 */
#include "shop/purchaser.h"

#include "platform/engine/game_object.h"

void KOTRIL_Purchaser::Awake() {
    GetGameObject()->SetTag("IAP");
    RegisterMessage("Close", [this] { Close(); });
}

void KOTRIL_Purchaser::OnEnable() {
    OnOpen.Raise();
}

void KOTRIL_Purchaser::Close() {
    GetGameObject()->SetActive(false);
    OnClose.Raise();
}
