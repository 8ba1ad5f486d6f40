#pragma once
// GameObject: a named node of the scene tree carrying components.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

class Component;

class GameObject final : public Object {
public:
    // Makes an object under parent (a scene root when null). The scene owns it; hold a Ref to keep it.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    ~GameObject() override;

    Transform transform{this};

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) {
        if (layer == _layer) return;
        _layer = layer;
        NoteChange();
    }
    std::string DebugName() const override { return _name; }
    // "Root/child/grand" for logs and tests.
    std::string Path() const;

    // Activation: OnEnable/OnDisable run at once for what changes; deactivation stops routines.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    GameObject* Parent() const { return _parent; }
    GameObject* Root();
    // Moves the object under parent (null: a scene root), at the end of the parent's children.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return _children.size(); }
    GameObject* GetChild(std::size_t index) const;
    std::vector<GameObject*> Children() const;
    // Index among the parent's children (or among the roots).
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // A child by a '/'-separated path of names, inactive ones included; null when missing.
    GameObject* Find(std::string_view path) const;

    // Components. AddComponent runs Awake and OnEnable at once (at the end of the build inside scene
    // builders and templates, so that the builder can set fields first).
    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this object, then its children depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Calls the method registered under name (Component::RegisterMessage) on every live component of
    // this object; returns whether any receiver had it. Broadcast also walks the active children.
    bool SendMessage(std::string_view name, const std::any& arg = {});
    bool BroadcastMessage(std::string_view name, const std::any& arg = {});

    // Scene-wide searches over live objects, in tree order; the first two skip inactive objects.
    static GameObject* FindByPath(std::string_view path);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Every root in order: the current scene's and the kept ones, in creation order.
    static std::vector<GameObject*> Roots();
    // Where a component stands in the walk of the whole tree (each root in turn, an object's components,
    // then its children): the order the scene-wide searches give. The tree is numbered again only after
    // its shape changed, so sorting by it costs no walk in a frame that made or moved nothing.
    static std::uint64_t TreePlace(const Component* c);

    // Counts the changes a ray cast could see: moves, new parents, objects and components made, destroyed,
    // switched on or off. Equal counts mean none of those happened in between.
    static std::uint64_t Changes() { return _changes; }
    static void NoteChange() { ++_changes; }

    // Depth-first visit of this object and its children; return false from fn to skip the children.
    void Visit(const std::function<bool(GameObject*)>& fn);

private:
    explicit GameObject(std::string name);
    friend class Engine;
    friend class Component;
    friend class Object;
    friend class SceneManager;
    friend struct WorldAccess;

    Component* AttachComponent(std::unique_ptr<Component> c);
    // An object or component was added, or an object moved in the tree: the tree places are stale.
    static void ShapeChanged() {
        ++_shape;
        NoteChange();
    }
    static void Number(GameObject* g, std::uint64_t& next);
    // Whether `other` is this object or lies anywhere under it.
    bool Holds(const GameObject* other) const;
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _kept = false;              // survives scene loads (roots only)
    std::uint64_t _activeEpoch = 0;  // bumped each time the object becomes inactive
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    static inline std::uint64_t _shape = 1;
    static inline std::uint64_t _numberedShape = 0;
    static inline std::uint64_t _changes = 0;
};

#include "platform/engine/component.h"

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!IsAlive() || (!includeInactive && !_activeInHierarchy)) return;
    for (const auto& c : _components) {
        if (!c->IsAlive()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : _children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : Roots()) root->CollectInChildren(out, includeInactive, false);
    return out;
}
