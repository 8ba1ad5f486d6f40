#pragma once
// "TestMatch" as the program runs it: offline, nobody logged on, from the stored starter deck. The tests that
// drive it share its start, its scenes and its clean-up.
#include <cstdlib>

#include "app/boot_scenes.h"
#include "battle/game_scene.h"
#include "battle/match_test_scene.h"
#include "core/model/game_data.h"
#include "platform/engine/event.h"
#include "platform/storage/player_prefs.h"

namespace TestMatchSupport {

// A fresh memory store, offline, nobody logged on, no deck read.
inline void Begin() {
    ClassEvents::ResetAll();
    PlayerPrefs::UseMemoryStore();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::OFFLINE = true;
    KOTRIL_GameData::Logon = false;
    KOTRIL_GameData::userDeck.clear();
}

// The match's tutorials as already seen, and `extras` specials and black cards asked for.
inline void SeenTutorialsWithExtras(const char* extras) {
    for (const char* flag : {"_tutorial5", "_tutorial6", "_tutorial7", "_tutorialCoins"})
        PlayerPrefs::SetInt(flag, 1);
    setenv("KOTRIL_TEST_MATCH_EXTRAS", extras, 1);
}

inline void RegisterScenes() {
    BootScenes::Register(true, false);
    GameScene::Register();
    KOTRIL_MatchTestScene::Register();
}

inline void End() {
    unsetenv("KOTRIL_TEST_MATCH_EXTRAS");
    ClassEvents::ResetAll();
    KOTRIL_GameData::ResetForTests();
    KOTRIL_GameData::Logon = false;
    KOTRIL_GameData::userDeck.clear();
}

}  // namespace TestMatchSupport
