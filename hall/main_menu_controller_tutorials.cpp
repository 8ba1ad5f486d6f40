// The hall's tutorial overlays: the play path with the very first overlay, the handlers that carry the
// hall's flow on after each overlay, the dungeon introduction, and the hall's side of practice-or-play.
#include <utility>

#include "core/model/game_data.h"
#include "core/model/player.h"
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
    _playChosen = static_cast<bool>(_praticaAndGioca);
    DestroyMainMenuPraticaAndGioca();
    if (PlayerPrefs::GetInt("_tutorial1", 0) > 0 && !_checkTutorial) {
        MenuOrPractice();
        return;
    }
    PlayerPrefs::SetInt("_tutorial1", 1);
    PlayerPrefs::Save();
    Disable();
    KOTRIL_Tutorial* tutorial = OpenOverlay(_tutorialLeftTemplate, GetGameObject());
    if (!tutorial) {
        // Without the overlay the flow would stop here: go on as its end would.
        MenuOrPractice();
        return;
    }
    tutorial->AddTexts({3000, 3001, 3002, 3003});
    tutorial->OnTutorialFinished.Add(this, &C::HandleTutorial_OnTutorialFinished_Tutorial1);
}

void KOTRIL_MainMenuController::MenuOrPractice() {
    if (std::exchange(_playChosen, false) || !OfferPractice()) CreateMainMenu();
}

// Without a server the first menu's login can only answer "No connection": the player is offered to
// practise offline first, and Play leads on to the first menu.
bool KOTRIL_MainMenuController::OfferPractice() {
    if (IsConnect() || KOTRIL_GameData::OFFLINE || _praticaAndGioca) return false;
    GameObject* g = Instantiate(_praticaAndGiocaTemplate, GetGameObject());
    auto* choice = g ? g->GetComponent<KOTRIL_MainMenuPraticaAndGioca>() : nullptr;
    if (!choice) {
        if (g) Object::Destroy(g);
        return false;
    }
    _praticaAndGioca = Ref<GameObject>(g);
    choice->OnGioca.Add(this, &C::HandlePraticaAndGioca_OnGioca);
    choice->OnPratica.Add(this, &C::HandlePraticaAndGioca_OnPratica);
    g->SetActive(true);
    Disable();
    return true;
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
    // Nobody logged on yet: the match-card choice would have no cards. The hall logs the player on
    // offline first, and the offline hall offers its matches.
    const KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    if (!data || !data->Player() || data->Player()->GetID() < 0) {
        StartGame();
        return;
    }
    ShowLoading(_loadingToDeckGame);
}

void KOTRIL_MainMenuController::HandleTutorial_OnTutorialFinished_Tutorial1() {
    Detach(this, &C::HandleTutorial_OnTutorialFinished_Tutorial1);
    MenuOrPractice();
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
    place.SetLocalPosition({0, 0, 0});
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
