// Stand-ins until the hall's settings panel and news are built.
#include "hall/main_menu_controller.h"

void KOTRIL_MainMenuController::HandleButtons_OnButtonMore() {}
void KOTRIL_MainMenuController::HandleButtons_OnButtonNotice() {}
