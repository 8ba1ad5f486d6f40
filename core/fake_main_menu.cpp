/*
 * Picks the scene name for a transition and runs the loaders' coroutine: an optional first wait,
 * release of unused resources, memory collection, then the load, with 0.1 s after each cleaning
 * step. Start launches it, and a loader supplies only its wait and its target names.
 */
#include "core/fake_main_menu.h"

#include "core/model/italian.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

std::string KOTRIL_FakeLoader::SceneFor(const std::string& transition, bool withVariant) {
    static const char* const kWithVariant[] = {"FakeMainMenu",    "FakeMainMenuDeckManagement",
                                               "FakeBazar",       "FakeDungeonMenu",
                                               "FakeDungeonGame", "FakeDungeonArena"};
    if (!withVariant || !KOTRIL_ITALIAN::IsItalian()) return transition;
    // For example, "FakeBazar" with variants in the Italian edition gives "FakeBazar.IT", while an
    // unlisted name comes back unchanged.
    for (const char* name : kWithVariant)
        if (transition == name) return transition + ".IT";
    return transition;
}

void KOTRIL_FakeLoader::Start() {
    StartRoutine(Load(Ref<KOTRIL_FakeLoader>(this)));
}

Routine KOTRIL_FakeLoader::Load(Ref<KOTRIL_FakeLoader> self) {
    float first = self->FirstWait();
    if (first > 0) co_await WaitForSeconds(first);
    SceneManager::ReleaseUnusedResources();
    co_await WaitForSeconds(0.1f);
    SceneManager::CollectMemory();
    co_await WaitForSeconds(0.1f);
    // The loader can be destroyed during the waits, so the reference is tested again before its
    // target is read.
    if (!self) co_return;
    std::string target = self->ToScene();
    SceneManager::LoadScene(target.empty() ? self->FixedScene() : target);
}

void KOTRIL_FakeMainMenu::AddLog(const std::string& text) {
    Log::Info(text);
}

void KOTRIL_FakeMainMenu::didInitialize(bool status) {
    Log::Info(std::string("didInitialize: ") + (status ? "True" : "False"));
}
