/*
 * Hides the OK button at start when the game is offline; a box without that button is left alone.
 */
#include "hall/operator_message_box_crystal.h"

#include "core/model/game_data.h"
#include "platform/engine/game_object.h"

void KOTRIL_OperatorMessageBoxCrystal::Start() {
    if (!KOTRIL_GameData::OFFLINE) return;
    if (GameObject* ok = GetGameObject()->Find("Content/buttonOK")) ok->SetActive(false);
}
