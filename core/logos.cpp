/*
 * Routes the end of the logos: Italian play loads Intro.IT at once, otherwise the loading object
 * is switched on and FakeMainMenu is loaded when ToMainMenu is called.
 */
#include "core/logos.h"

#include "core/model/italian.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"

void KOTRIL_Logos::Awake() {
    RegisterMessage("ToGame", [this] { ToGame(); });
    RegisterMessage("ToMainMenu", [this] { ToMainMenu(); });
}

void KOTRIL_Logos::ToGame() {
    if (KOTRIL_ITALIAN::IsItalian()) {
        SceneManager::LoadScene("Intro.IT");
        return;
    }
    if (_loadingToMainMenu) _loadingToMainMenu->SetActive(true);
}

void KOTRIL_Logos::ToMainMenu() {
    SceneManager::LoadScene("FakeMainMenu");
}
