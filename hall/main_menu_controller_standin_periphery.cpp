// Stand-ins until the hall's server-error handling, black-card counter, leaderboard and favourites are built.
#include "hall/main_menu_controller.h"

void KOTRIL_MainMenuController::HandleServer_OnError(std::string) {}
void KOTRIL_MainMenuController::HandleServer_OnAlertError(std::string) {}
void KOTRIL_MainMenuController::HandlePing_OnInternetOnLine() {}
void KOTRIL_MainMenuController::HandleButton_OnButtonBlackCounter() {}
void KOTRIL_MainMenuController::HandleButtons_OnButtonLeaderboard() {}
void KOTRIL_MainMenuController::HandleButtons_OnButtonFavorites() {}
