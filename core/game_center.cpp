#include "core/game_center.h"

#include "platform/engine/scene_manager.h"

GameCenterSingleton* GameCenterSingleton::Instance() {
    static GameCenterSingleton instance;
    return &instance;
}

void GameCenter::Start() {
    if (_instance) return;  // a later facade stays but is not registered
    _instance = this;
    DontDestroyOnLoad(GetGameObject());
    _gamecenterinstance = GameCenterSingleton::Instance();
}
