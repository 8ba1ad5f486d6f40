#include "app/boot_scenes.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

void FirstSceneLoader::Start() {
    SceneManager::LoadScene(target);
}

void BootManager::Awake() {
    if (Instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(GetGameObject());
}

void BootManager::Start() {
    StartRoutine(LoadAfterCountdown(countdown, nextScene));
}

Routine BootManager::LoadAfterCountdown(float seconds, std::string scene) {
    co_await WaitForSeconds(seconds);
    SceneManager::LoadScene(scene);
}
