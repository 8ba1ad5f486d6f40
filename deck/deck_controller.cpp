#include "deck/deck_controller.h"

void KOTRIL_DeckController::Awake() {
    _instance = this;
}

void KOTRIL_DeckController::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}
