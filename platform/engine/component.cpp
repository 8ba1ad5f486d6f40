/*
 * Connects a component to the engine's shared state in WorldAccess. Enabling or disabling it
 * passes to the lifecycle callbacks there, and timed calls are stored by method name in a list the
 * frame loop works through. When one falls due, the engine calls ReceiveMessage, which looks the
 * name up among the handlers registered here, so a method must be registered before its call is
 * due.
 */
#include "platform/engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->transform;
}

// The demangled name is a malloc buffer that the caller must free; on failure the raw type name is
// used, and free(nullptr) does nothing.
std::string Component::DebugName() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string type = status == 0 && readable ? readable : raw;
    std::free(readable);
    return (_gameObject ? _gameObject->Path() : std::string("?")) + " (" + type + ")";
}

// The flag is stored even when no callback may run yet, on an inactive object or during a build;
// the later wake reads it then.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    GameObject::NoteChange();
    if (!IsAlive() || !_gameObject->ActiveInHierarchy() || _awaitingBuild) return;
    if (enabled)
        WorldAccess::EnableCallbacks(this);
    else
        WorldAccess::DisableCallbacks(this);
}

bool Component::IsActiveAndEnabled() const {
    // The liveness flag sits apart from the component: read it last, the frame loop asks every component.
    return _enabled && !_awaitingBuild && _gameObject->ActiveInHierarchy() && IsAlive();
}

GameObject* Component::Find(std::string_view path) const {
    return _gameObject->Find(path);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsAlive()) {
        Log::Warning("Routine not started: " + DebugName() + " is destroyed");
        return {};
    }
    return Routines::Start(std::move(routine), _gameObject, this);
}

void Component::StopRoutine(const RoutineHandle& routine) {
    routine.Stop();
}

void Component::StopAllRoutines() {
    Routines::StopStartedBy(this);
}

// A repeat of -1 marks a single call. The due time is on scaled time, so a time scale of 0 holds
// it back.
void Component::Invoke(const std::string& method, float delaySeconds) {
    WorldAccess::timedCalls.push_back({Ref<Component>(this), method, Time::timeAsDouble + delaySeconds, -1});
}

void Component::InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds) {
    if (repeatSeconds <= 0) {
        Log::Warning("InvokeRepeating '" + method + "' on " + DebugName() +
                     ": the rate must be above 0; called once");
        Invoke(method, delaySeconds);
        return;
    }
    WorldAccess::timedCalls.push_back(
        {Ref<Component>(this), method, Time::timeAsDouble + delaySeconds, repeatSeconds});
}

void Component::CancelInvoke() {
    std::erase_if(WorldAccess::timedCalls, [this](const auto& t) { return t.component == this; });
}

void Component::CancelInvoke(const std::string& method) {
    std::erase_if(WorldAccess::timedCalls,
                  [&](const auto& t) { return t.component == this && t.method == method; });
}

bool Component::IsInvoking(const std::string& method) const {
    for (const auto& t : WorldAccess::timedCalls)
        if (t.component.Get() == this && t.method == method) return true;
    return false;
}

bool Component::IsInvoking() const {
    for (const auto& t : WorldAccess::timedCalls)
        if (t.component.Get() == this) return true;
    return false;
}

// Both kinds of handler share one map: this one is wrapped to ignore the argument, and registering
// a name again replaces the earlier handler.
void Component::RegisterMessage(std::string name, std::function<void()> fn) {
    _messages[std::move(name)] = [f = std::move(fn)](const std::any&) { f(); };
}

void Component::RegisterMessage(std::string name, std::function<void(const std::any&)> fn) {
    _messages[std::move(name)] = std::move(fn);
}

// True means a handler was found, even if it threw; the exception is logged here.
bool Component::ReceiveMessage(std::string_view name, const std::any& arg) {
    auto it = _messages.find(std::string(name));
    if (it == _messages.end()) return false;
    auto fn = it->second;  // the handler may re-register
    try {
        fn(arg);
    } catch (const std::exception& e) {
        Log::Error("Exception in message '" + std::string(name) + "' of " + DebugName() + ": " + e.what());
    }
    return true;
}
