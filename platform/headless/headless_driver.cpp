/*
 * Drives the engine frame by frame with a fixed time step, finding objects by path and queueing
 * input for them. Construction clears the engine, the input queue and the scene table before
 * scenes are registered; Boot then loads one, and the stepping methods advance it. Engine, queue
 * and table are shared by the whole process, so two drivers alive at once would disturb each
 * other. The step is used as a divisor and must be above zero.
 */
#include "platform/headless/headless_driver.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"

namespace {
GameObject* FindFromRoots(std::string_view path) {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Several roots may share a name, so a root whose subtree lacks the rest of the path does not
    // end the search.
    for (GameObject* root : GameObject::Roots()) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root;
        if (GameObject* g = root->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}
}  // namespace

HeadlessDriver::HeadlessDriver(std::function<void()> registerScenes, float step) : _step(step) {
    Engine::Reset();
    Engine::SetHeadless(true);
    HeadlessInput::Clear();
    SceneManager::ClearTable();
    // Registration must follow ClearTable, which would otherwise wipe the new entries.
    if (registerScenes) registerScenes();
}

HeadlessDriver::~HeadlessDriver() {
    Engine::Reset();
    HeadlessInput::Clear();
    SceneManager::ClearTable();
}

bool HeadlessDriver::Boot(const std::string& firstScene) {
    return SceneManager::LoadSceneNow(firstScene);
}

void HeadlessDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Frame(_step);
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& cond, float maxSeconds) {
    // Rounds up to whole frames: 1.2 s at a step of 0.5 s is 2.4, so 3 frames.
    auto frames = static_cast<long>(std::ceil(maxSeconds / _step - 1e-6));
    // One more check than frames: cond is tested before the first frame and again after the last.
    // With maxSeconds 0 it is tested once and no frame runs.
    for (long i = 0; i <= frames; ++i) {
        if (cond()) return true;
        if (i < frames) Engine::Frame(_step);
    }
    Log::Error("RunUntil: condition still false after " + std::to_string(maxSeconds) + " s (scene '" +
               SceneManager::CurrentScene() + "', frame " + std::to_string(Time::frameCount) + ")");
    return false;
}

void HeadlessDriver::RunFor(float seconds) {
    // Rounds to the nearest frame, unlike RunUntil: 1.2 s at a step of 0.5 s runs 2 frames.
    Step(static_cast<int>(std::lround(seconds / _step)));
}

GameObject* HeadlessDriver::Find(std::string_view path) const {
    return FindFromRoots(path);
}

bool HeadlessDriver::IsActive(std::string_view path) const {
    GameObject* g = Find(path);
    return g && g->ActiveInHierarchy();
}

bool HeadlessDriver::PressOn(std::string_view path, int finger) {
    GameObject* g = Find(path);
    if (!g) {
        Log::Error("PressOn: no object at '" + std::string(path) + "'");
        return false;
    }
    // The path is resolved now, not when the input is consumed, so the object must already exist.
    // This only queues the press; a frame has to run before it can take effect.
    HeadlessInput::PressOn(g, finger);
    return true;
}

bool HeadlessDriver::ReleaseOn(std::string_view path, int finger) {
    GameObject* g = Find(path);
    if (!g) {
        Log::Error("ReleaseOn: no object at '" + std::string(path) + "'");
        return false;
    }
    HeadlessInput::ReleaseOn(g, finger);
    return true;
}
