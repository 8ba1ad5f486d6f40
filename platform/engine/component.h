#pragma once
// Component: behaviour attached to a GameObject, with the engine's lifecycle hooks.
#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform& GetTransform() const;
    std::string DebugName() const override;

    // Lifecycle. Awake once when the object is first active; OnEnable/OnDisable with every change of
    // "enabled and active"; Start once before the first Update; OnDestroy at the end of the frame of
    // the destroy (after OnDisable). A component destroyed during its Awake gets no OnEnable, no Start.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object, and not destroyed.
    bool IsActiveAndEnabled() const;

    // Siblings and children, forwarded to the object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    GameObject* Find(std::string_view path) const;

    // Routines run by this component; they stop when the object is deactivated or destroyed.
    // Starting on an inactive object logs a warning and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // Timed calls of a method registered by name, on scaled time; cancelled when the component goes.
    void Invoke(const std::string& method, float delaySeconds);
    void InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

    // Methods callable by name (GameObject::SendMessage, Invoke).
    void RegisterMessage(std::string name, std::function<void()> fn);
    void RegisterMessage(std::string name, std::function<void(const std::any&)> fn);
    // Calls a registered method; false when this component has none under that name.
    bool ReceiveMessage(std::string_view name, const std::any& arg = {});

private:
    friend class GameObject;
    friend class Engine;
    friend class Object;
    friend struct WorldAccess;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _awaitingBuild = false;   // added inside a builder; woken when the build ends
    bool _onEnableCalled = false;  // OnEnable ran and OnDisable is due
    bool _started = false;
    bool _startQueued = false;
    std::size_t _index = 0;        // slot in the engine's update list
    std::uint64_t _treePlace = 0;  // see GameObject::TreePlace
    std::unordered_map<std::string, std::function<void(const std::any&)>> _messages;
};

#include "platform/engine/game_object.h"

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
