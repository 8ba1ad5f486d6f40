// The hall's tutorial overlays: the play path with the very first overlay, the handlers that carry the
// hall's flow on after each overlay, the dungeon introduction, and the hall's side of practice-or-play.
#include "core/game_data.h"
#include "core/tutorial.h"
#include "hall/administrator_message.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "hall/main_menu_pratica_and_gioca.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

namespace {

using C = KOTRIL_MainMenuController;

// Removes a finish handler from the open overlay; the overlay removes itself.
void Detach(C* hall, void (C::*handler)()) {
    if (KOTRIL_Tutorial* t = hall->_tutorial.Get()) t->OnTutorialFinished.Remove(hall, handler);
    hall->_tutorial = {};
}

}  // namespace

void KOTRIL_MainMenuController::HandlePraticaAndGioca_OnGioca() {
    DestroyMainMenuPraticaAndGioca();
    if (PlayerPrefs::GetInt("_tutorial1", 0) > 0 && !_checkTutorial) {
        CreateMainMenu();
        return;
    }
    PlayerPrefs::SetInt("_tutorial1", 1);
    PlayerPrefs::Save();
    Disable();
    KOTRIL_Tutorial* tutorial = OpenOverlay(_tutorialLeftTemplate, GetGameObject());
    if (!tutorial) {
        // Without the overlay the flow would stop here: go on as its end would.
        CreateMainMenu();
        return;
    }
    tutorial->AddTexts({3000, 3001, 3002, 3003});
    tutorial->OnTutorialFinished.Add(this, &C::HandleTutorial_OnTutorialFinished_Tutorial1);
}

void KOTRIL_MainMenuController::ShowMainMenuPraticaAndGioca() {
    HandlePraticaAndGioca_OnGioca();
}

void KOTRIL_MainMenuController::DestroyMainMenuPraticaAndGioca() {
    GameObject* panel = _praticaAndGioca.Get();
    if (!panel) return;
    if (auto* choice = panel->GetComponent<KOTRIL_MainMenuPraticaAndGioca>()) {
        choice->OnGioca.Remove(this, &C::HandlePraticaAndGioca_OnGioca);
        choice->OnPratica.Remove(this, &C::HandlePraticaAndGioca_OnPratica);
    }
    Object::Destroy(panel);
    _praticaAndGioca = {};
}

void KOTRIL_MainMenuController::HandlePraticaAndGioca_OnPratica() {
    KOTRIL_GameData::OFFLINE = true;
    DestroyMainMenuPraticaAndGioca();
    ShowLoading(_loadingToDeckGame);
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial1() {
    Detach(this, &C::HandleTutorial_OnTutorialFinished_Tutorial1);
    CreateMainMenu();
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial3() {
    Detach(this, &C::HandleTutorial_OnTutorialFinished_Tutorial3);
    OnStart();
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorial_DungeonAvailable() {
    Detach(this, &C::HandleTutorial_OnTutorial_DungeonAvailable);
    StartGame();
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial4() {
    Detach(this, &C::HandleTutorial_OnTutorialFinished_Tutorial4);
    ShowBarAgain();
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Allena() {
    Detach(this, &C::HandleTutorial_OnTutorialFinished_Allena);
    ShowBarAgain();
}

bool KOTRIL_MainMenuController::CheckTutorialDungeon() {
    if (KOTRIL_AdministratorMessage* admin = KOTRIL_AdministratorMessage::getInstance())
        admin->ResetMessage();
    const std::string user = PlayerPrefs::GetString("_user", "");
    const int shown = PlayerPrefs::GetInt("_dungeonIntroMessage", 0);
    if (shown != 0 || user.empty()) {
        // Not saved here: the next save of the preferences keeps it.
        if (user.empty()) PlayerPrefs::SetInt("_dungeonIntroMessage", 1);
        return false;
    }
    PlayerPrefs::SetInt("_dungeonIntroMessage", 1);
    PlayerPrefs::Save();
    GameObject* parent = _tutorialLeftParent ? _tutorialLeftParent.Get() : GetGameObject();
    KOTRIL_Tutorial* tutorial = OpenOverlay(_tutorialDungeonTemplate, parent);
    if (!tutorial) return false;
    tutorial->AddTexts({20300, 20301, 20302});
    tutorial->OnTutorialFinished.Add(this, &C::HandleTutorial_OnTutorial_DungeonAvailable);
    Transform& place = tutorial->GetGameObject()->transform;
    place.localPosition = {0, 0, 0};
    place.SetPosition({0, 0, 0});
    Disable();
    return true;
}

KOTRIL_Tutorial* KOTRIL_MainMenuController::OpenOverlay(const Template& overlay, GameObject* parent) {
    GameObject* g = Instantiate(overlay, parent);
    KOTRIL_Tutorial* tutorial = g ? g->GetComponent<KOTRIL_Tutorial>() : nullptr;
    if (!tutorial) {
        Log::Error("hall: an overlay template without a tutorial");
        if (g) Object::Destroy(g);
        return nullptr;
    }
    _tutorial = Ref<KOTRIL_Tutorial>(tutorial);
    g->SetActive(true);
    return tutorial;
}

void KOTRIL_MainMenuController::ShowBarAgain() {
    SetBarEnabled(true);
    if (_bottomButtons) _bottomButtons->SetActive(true);
}
