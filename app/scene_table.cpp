/*
 * Holds the program's one stored copy of the command-line options and has each group of scenes
 * register itself. SetCurrentOptions() must come before RegisterScenes(), which reads the online
 * and italian settings as it runs; options stored later do not reach the boot scenes'
 * registration.
 */
#include "app/scene_table.h"

#include "accounts/avatar_test_scenes.h"
#include "accounts/login_test_scene.h"
#include "accounts/profile_test_scenes.h"
#include "app/boot_scenes.h"
#include "app/library_test_scenes.h"
#include "battle/game_scene.h"
#include "battle/match_test_scene.h"
#include "cards/card_view_scene.h"
#include "deck/deck_scene.h"
#include "dungeon/test_dungeon_map.h"
#include "server/server_test_scenes.h"
#include "shop/bazar_scene.h"

namespace {
AppOptions g_options;
}

// Refers to the stored copy itself, so a later SetCurrentOptions() shows through it.
const AppOptions& CurrentOptions() {
    return g_options;
}
void SetCurrentOptions(const AppOptions& options) {
    g_options = options;
}

void RegisterScenes() {
    BootScenes::Register(!g_options.online, g_options.italian);
    LibraryTestScenes::Register();
    ServerTestScenes::Register();
    AvatarTestScenes::Register();
    ProfileTestScenes::Register();
    LoginTestScene::Register();
    KOTRIL_CardViewScene::Register();
    DeckScene::Register();
    BazarScene::Register();
    GameScene::Register();
    KOTRIL_MatchTestScene::Register();
    KOTRIL_TestDungeonMap::Register();
}
