// Stand-in until the hall answers the card-picture download and update.
#include "hall/main_menu_controller.h"

void KOTRIL_MainMenuController::HandleDownload_OnDownloadImagesError() {}
void KOTRIL_MainMenuController::HandleDownload_OnImagesDownloaded(int) {}
void KOTRIL_MainMenuController::HandleUpdate_OnImagesUpdated(int) {}
void KOTRIL_MainMenuController::HandleDownload_OnUpdateImagesError() {}
