#pragma once
// Scenes by name: a table of builder functions. Loading is deferred to the end of the frame.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

class GameObject;

// A template (prefab): a builder that makes one object tree under parent and returns its root.
class Template {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;
    Template() = default;
    Template(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}
    const std::string& Name() const { return _name; }
    explicit operator bool() const { return static_cast<bool>(_builder); }
    const Builder& GetBuilder() const { return _builder; }

    // Templates reachable by name (for code that loads them as resources).
    static void Register(Template t);
    static std::optional<Template> Lookup(std::string_view name);

private:
    std::string _name;
    Builder _builder;
};

// Runs a template as one build: Awake and OnEnable of its components run after the builder returns.
// Returns null (with a log line) for an empty template.
GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
GameObject* Instantiate(const Template& t, Vector3 worldPosition, GameObject* parent = nullptr);

// While one lives, components added are woken together when it ends (scene builders use one).
// Nested scopes (a template instantiated by a scene builder) wake with the outermost one.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    // The scene table. Registering a name again replaces its builder.
    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    static void ClearTable();

    // Asks for a load at the end of the frame: every object not kept is destroyed, then the builder
    // runs. Several requests in one frame end in one load, of the last name asked for.
    static void LoadScene(std::string name);
    // Loads at once (boot, tests); never call it from inside a frame's hooks.
    static bool LoadSceneNow(const std::string& name);
    static const std::string& CurrentScene();
    static const std::string& PendingScene();  // empty when none
    // Every scene loaded so far, in order.
    static const std::vector<std::string>& History();

    // Keeps the object's root across loads.
    static void DontDestroyOnLoad(GameObject* object);

    // Transition scenes call these; other layers register what they do (the renderer drops textures
    // that nothing uses any more). Each hook returns an id for RemoveHook.
    static int AddReleaseHook(std::function<void()> fn);
    static int AddCollectHook(std::function<void()> fn);
    static void RemoveHook(int id);
    static void ReleaseUnusedResources();
    static void CollectMemory();

    // Frame-loop step (Engine calls it).
    static void RunPendingLoad();
    static void Clear();
};

inline void DontDestroyOnLoad(GameObject* object) {
    SceneManager::DontDestroyOnLoad(object);
}
