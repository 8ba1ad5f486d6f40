/*
 * Start switches multitouch off, then takes the same path as a button press, with Offline as the
 * mode.
 */
#include "core/select_mode.h"

#include "core/model/game_data.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"

void SelectMode::BootMode(bool mode) {
    KOTRIL_GameData::OFFLINE = mode;
    SceneManager::LoadScene("Boot");
}

void SelectMode::Start() {
    Input::SetMultiTouchEnabled(false);
    BootMode(Offline);
}
