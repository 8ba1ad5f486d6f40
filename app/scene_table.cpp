#include "app/scene_table.h"

#include "accounts/avatar_test_scenes.h"
#include "app/boot_scenes.h"
#include "foundation/library_test_scenes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/toolkit/default_view.h"
#include "server/server_test_scenes.h"

namespace {
AppOptions g_options;
}

const AppOptions& CurrentOptions() {
    return g_options;
}
void SetCurrentOptions(const AppOptions& options) {
    g_options = options;
}

void RegisterScenes() {
    SceneManager::Register(kFirstScene,
                           [] { GameObject::Create("FirstScene")->AddComponent<FirstSceneLoader>(); });
    SceneManager::Register("Boot", [] {
        GameObject::Create("GameManager")->AddComponent<BootManager>();
        DefaultView::Build("Boot");
    });
    SceneManager::Register("MainMenu", [] {
        GameObject::Create("MainMenu");
        DefaultView::Build("MainMenu");
    });
    LibraryTestScenes::Register();
    ServerTestScenes::Register();
    AvatarTestScenes::Register();
}
