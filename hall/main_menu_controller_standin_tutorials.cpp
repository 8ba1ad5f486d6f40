// Stand-in until the hall's tutorials are built: the play path opens the first menu, and the end of an
// overlay goes on where the hall left off.
#include "core/tutorial.h"
#include "hall/main_menu_controller.h"

void KOTRIL_MainMenuController::HandlePraticaAndGioca_OnGioca() {
    CreateMainMenu();
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial3() {
    if (KOTRIL_Tutorial* t = _tutorial.Get())
        t->OnTutorialFinished.Remove(this, &KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial3);
    _tutorial = {};
    OnStart();
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorial_DungeonAvailable() {
    if (KOTRIL_Tutorial* t = _tutorial.Get())
        t->OnTutorialFinished.Remove(this, &KOTRIL_MainMenuController::HandleTutorial_OnTutorial_DungeonAvailable);
    _tutorial = {};
    StartGame();
}
