// Selling and destroying cards: stand-ins until the sale lands.
#include "deck/deck_controller.h"

void KOTRIL_DeckController::HandleCard_OnDestroyCard(CardRef data) {
    DestroyCard(std::move(data));
}
void KOTRIL_DeckController::HandleSpecialCard_OnDestroySpecialCard(CardRef data) {
    DestroyCard(std::move(data));
}
void KOTRIL_DeckController::DestroyCard(CardRef /*data*/) {}
void KOTRIL_DeckController::ShowMessageQuestion(int /*id*/, int /*priority*/) {}
void KOTRIL_DeckController::ShowMessageQuestion(const std::string& /*caption*/, const std::string& /*text*/,
                                                int /*priority*/) {}
void KOTRIL_DeckController::HandleSellMessageBox_OnOK() {}
void KOTRIL_DeckController::HandleSellMessageBox_OnNO() {}
void KOTRIL_DeckController::HandleDoubleMessageBox_OnOK() {}
void KOTRIL_DeckController::HandleDoubleMessageBox_OnNO() {}
void KOTRIL_DeckController::ChangeCardLayer(KOTRIL_CardEntity* /*card*/) {}
void KOTRIL_DeckController::HandleSpecialCard_OnInfoSpecialCard(KOTRIL_CardProperties::AAcard_Type /*type*/) {}
std::optional<int> KOTRIL_DeckController::ParsePrice(const std::string& /*text*/) {
    return std::nullopt;
}
int KOTRIL_DeckController::SaleValue(const KOTRIL_CardProperties& /*card*/, int /*price*/) {
    return 0;
}
int KOTRIL_DeckController::InfoTextOf(KOTRIL_CardProperties::AAcard_Type /*type*/) {
    return 0;
}
Routine KOTRIL_DeckController::__showMessageQuestion(std::string /*caption*/, std::string /*text*/,
                                                     int /*priority*/) {
    co_return;
}
Routine KOTRIL_DeckController::__sellCard(std::string /*caption*/, std::string /*text*/, int /*priority*/) {
    co_return;
}
Routine KOTRIL_DeckController::__destroyCard(CardRef /*card*/, bool /*refilter*/) {
    co_return;
}
