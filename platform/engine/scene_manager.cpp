/*
 * Builds scenes and templates by running builder functions stored by name. LoadScene only notes a
 * name; RunPendingLoad, a frame-loop step, passes it to LoadSceneNow, which destroys the roots not
 * kept and then runs the builder. Scene and template builders alike run inside a BuildScope. The
 * tables, the current and pending names, the history and the hooks share one SceneState reached
 * through S().
 */
#include "platform/engine/scene_manager.h"

#include <map>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> table;
    std::map<std::string, Template, std::less<>> templates;
    std::string current;
    std::string pending;
    std::vector<std::string> history;
    struct Hook {
        int id;
        // True for a hook run by ReleaseUnusedResources, false for one run by CollectMemory.
        bool release;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    int nextHook = 1;
};
SceneState& S() {
    static SceneState s;
    return s;
}

// Goes through a copy of the list, so a hook may add or remove hooks while it runs: one removed
// midway still gets its call in this pass, one added waits for the next. A std::exception from one
// hook is logged and the rest still run.
void RunHooks(bool release) {
    auto snapshot = S().hooks;
    for (auto& h : snapshot) {
        if (h.release != release) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a resource hook: ") + e.what());
        }
    }
}
}  // namespace

void Template::Register(Template t) {
    std::string name = t.Name();
    S().templates[name] = std::move(t);
}

std::optional<Template> Template::Lookup(std::string_view name) {
    auto it = S().templates.find(name);
    if (it == S().templates.end()) return std::nullopt;
    return it->second;
}

BuildScope::BuildScope() {
    ++WorldAccess::buildDepth;
}
BuildScope::~BuildScope() {
    WorldAccess::EndBuild();
}

GameObject* Instantiate(const Template& t, GameObject* parent) {
    if (!t) {
        Log::Error("Instantiate: empty template '" + t.Name() + "'");
        return nullptr;
    }
    BuildScope scope;
    try {
        return t.GetBuilder()(parent);
    } catch (const std::exception& e) {
        Log::Error("Instantiate '" + t.Name() + "' failed: " + e.what());
        return nullptr;
    }
}

GameObject* Instantiate(const Template& t, Vector3 worldPosition, GameObject* parent) {
    if (!t) {
        Log::Error("Instantiate: empty template '" + t.Name() + "'");
        return nullptr;
    }
    BuildScope scope;
    try {
        GameObject* g = t.GetBuilder()(parent);
        // Moved while the scope is still open, so Awake and OnEnable already see the final
        // position.
        if (g) g->transform.SetPosition(worldPosition);
        return g;
    } catch (const std::exception& e) {
        Log::Error("Instantiate '" + t.Name() + "' failed: " + e.what());
        return nullptr;
    }
}

void SceneManager::Register(std::string name, Builder builder) {
    S().table[std::move(name)] = std::move(builder);
}
bool SceneManager::Has(std::string_view name) {
    return S().table.count(name) > 0;
}
void SceneManager::ClearTable() {
    S().table.clear();
}

// An unknown name leaves an earlier request in place.
void SceneManager::LoadScene(std::string name) {
    if (!Has(name)) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return;
    }
    S().pending = std::move(name);
}

namespace {
bool g_loadStep = false;  // the frame loop's own load step
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    if (WorldAccess::inFrame && !g_loadStep) {
        // Freeing the scene now would free code running further up the stack.
        Log::Warning("LoadSceneNow('" + name + "') inside a frame: loading at the end of the frame instead");
        LoadScene(name);
        // True here means the load is queued, not done.
        return Has(name);
    }
    auto it = S().table.find(name);
    if (it == S().table.end()) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return false;
    }
    Builder builder = it->second;  // the builder may edit the table
    for (GameObject* root : GameObject::Roots())
        if (!root->_kept) Object::Destroy(root);
    WorldAccess::ProcessDestroys();
    // Set before the builder runs, so a builder that asks for CurrentScene gets its own scene. The
    // name stays if the builder throws, and the load still returns true.
    S().current = name;
    S().history.push_back(name);
    Log::Info("Scene loaded: " + name);
    BuildScope scope;
    try {
        builder();
    } catch (const std::exception& e) {
        Log::Error("Scene '" + name + "' failed to build: " + e.what());
    }
    return true;
}

const std::string& SceneManager::CurrentScene() {
    return S().current;
}
const std::string& SceneManager::PendingScene() {
    return S().pending;
}
const std::vector<std::string>& SceneManager::History() {
    return S().history;
}

// Marks the root, since LoadSceneNow checks only roots: keeping a child keeps its whole tree.
void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    object->Root()->_kept = true;
}

int SceneManager::AddReleaseHook(std::function<void()> fn) {
    int id = S().nextHook++;
    S().hooks.push_back({id, true, std::move(fn)});
    return id;
}
int SceneManager::AddCollectHook(std::function<void()> fn) {
    int id = S().nextHook++;
    S().hooks.push_back({id, false, std::move(fn)});
    return id;
}
void SceneManager::RemoveHook(int id) {
    std::erase_if(S().hooks, [id](const auto& h) { return h.id == id; });
}
void SceneManager::ReleaseUnusedResources() {
    RunHooks(true);
}
void SceneManager::CollectMemory() {
    RunHooks(false);
}

void SceneManager::RunPendingLoad() {
    if (S().pending.empty()) return;
    // Taken out before the load, so that a LoadScene call made by the builder stays pending for
    // the next run instead of being wiped.
    std::string name = std::move(S().pending);
    S().pending.clear();
    // Without this flag LoadSceneNow, inside a frame, would only queue the name again.
    g_loadStep = true;
    LoadSceneNow(name);
    g_loadStep = false;
}

// Leaves the scene table, the templates and the hooks registered.
void SceneManager::Clear() {
    S().current.clear();
    S().pending.clear();
    S().history.clear();
}
