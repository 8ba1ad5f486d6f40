// The end of the match. For now: the result panel is made and, online, the result saved; the match then
// holds in state 81.
#include "battle/game_arcade.h"
#include "core/game_data.h"
#include "server/server_control.h"

void KOTRIL_GameArcade::SaveResultMatch() {
    if (GameObject* panel = Instantiate(_templatesResult, GetGameObject()))
        _gameResult = Ref<GameObject>(panel);
    _state = State::kShowResult;
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    if (!data) return;
    const bool local = KOTRIL_GameData::OFFLINE || KOTRIL_GameData::DUNGEONMODE || KOTRIL_GameData::ARENAMODE;
    if (local) return;
    if (KOTRIL_ServerControl* server = KOTRIL_ServerControl::Instance()) {
        server->Game_SaveResultMatch(std::to_string(data->MatchId()), std::to_string(data->IdPlayerLocal()),
                                     std::to_string(data->IdPlayerRemote()),
                                     std::to_string(data->PointsLocal()),
                                     std::to_string(data->PointsRemote()));
    }
}

void KOTRIL_GameArcade::SkipEnding() {
    if (KOTRIL_GameData* data = KOTRIL_GameData::Instance()) {
        data->PointsLocal(_skipGameAndLose ? 0 : 5);
        data->PointsRemote(_skipGameAndLose ? 5 : 0);
    }
    SaveResultMatch();
}

void KOTRIL_GameArcade::StepEnd() {}

void KOTRIL_GameArcade::HandleGame_SkipAndWin() {}
void KOTRIL_GameArcade::HandleGame_SkipAndLose() {}
void KOTRIL_GameArcade::CrystalEarned() {}
void KOTRIL_GameArcade::TutorialEndMatch() {}
void KOTRIL_GameArcade::ExitToMainMenu() {}
void KOTRIL_GameArcade::CallShare() {}
void KOTRIL_GameArcade::CallContinue() {}
void KOTRIL_GameArcade::HandleLoadingToMainMenu_Finished() {}
