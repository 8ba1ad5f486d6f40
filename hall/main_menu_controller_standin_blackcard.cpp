// Stand-in until the hall's black-card prize is built: the bar goes away and the hall carries on as after
// the prize.
#include "cards/card_black_progress_bar.h"
#include "hall/main_menu_controller.h"

Routine KOTRIL_MainMenuController::__presentBlackCard(Ref<KOTRIL_MainMenuController> self) {
    if (!self) co_return;
    if (KOTRIL_CardBlackProgressBar* bar = self->_blackCardCounter.Get()) bar->HideBar();
    self->HandleMessageBox_TheAreIncompatibleCard();
    self->StartRoutine(__enableWithDelay(self));
}
