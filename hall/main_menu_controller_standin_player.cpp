// Stand-in until the hall's player data after logon is built: the hall only becomes usable again.
#include "hall/main_menu_controller.h"

Routine KOTRIL_MainMenuController::__getAvatar(Ref<KOTRIL_MainMenuController> self) {
    if (self) self->StartRoutine(__enableWithDelay(self));
    co_return;
}

Routine KOTRIL_MainMenuController::__updateRank(Ref<KOTRIL_MainMenuController>) {
    co_return;
}

Routine KOTRIL_MainMenuController::__avatarPing(Ref<KOTRIL_MainMenuController>) {
    co_return;
}

void KOTRIL_MainMenuController::HandleServer_OnCreatedNewDeck(std::string) {}
void KOTRIL_MainMenuController::HandleServer_OnLoadedDeck(std::string) {}
void KOTRIL_MainMenuController::HandleServer_OnAvatarUpdated() {}
