// Stand-in until the hall's challenge lists and rows are built.
#include "hall/main_menu_controller.h"

// Gives the challenge lists' handlers and hooks empty bodies, so that Subscribe can bind the
// battle button and call SubscribeLists, and OnDisable can call DestroyChallengeForm, without any
// effect on the hall.
void KOTRIL_MainMenuController::HandleButton_OnButtonBattle() {}
void KOTRIL_MainMenuController::DestroyChallengeForm() {}
void KOTRIL_MainMenuController::SubscribeLists(bool) {}
void KOTRIL_MainMenuController::HandleButtonMatchClosed_OnPressButton(MatchData) {}
void KOTRIL_MainMenuController::HandleButtonMatchCombat_OnPressButton(MatchData) {}
void KOTRIL_MainMenuController::HandleButtonMatchPending_OnPressButton(MatchData) {}
void KOTRIL_MainMenuController::HandleButtonMatchAccept_OnPressButton(MatchData) {}
void KOTRIL_MainMenuController::HandleButtonChallengeAvatar_OnPressButton(AVATAR) {}
