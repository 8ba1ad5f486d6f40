// Stand-in until the hall's figures and carousel are built: a build stands no figure and gives the hall back.
#include "hall/main_menu_controller.h"

Routine KOTRIL_MainMenuController::CreateAvatars(Ref<KOTRIL_MainMenuController> self) {
    if (!self) co_return;
    self->DropAttendere();
    self->StartRoutine(__enableWithDelay(self));
}

void KOTRIL_MainMenuController::AvatarBaloonTick() {}
void KOTRIL_MainMenuController::HandleButton_OnButtonBackHall() {}
void KOTRIL_MainMenuController::HandleButton_OnButtonForwardHall() {}
void KOTRIL_MainMenuController::HandleAvatar_OnAvatarPressed(KOTRIL_Avatar*) {}
void KOTRIL_MainMenuController::HandleAvatar_OnAvatarBaloonShowed() {}
