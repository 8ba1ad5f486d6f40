#include "deck/deck_controller.h"

void KOTRIL_DeckController::Awake() {
    _instance = this;
}

void KOTRIL_DeckController::OnEnable() {}
void KOTRIL_DeckController::Start() {}
void KOTRIL_DeckController::Update() {}
void KOTRIL_DeckController::OnDisable() {}

void KOTRIL_DeckController::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}
