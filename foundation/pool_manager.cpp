/*
 * Fills a list with copies of one template, in one go or one per frame, and hands out the first
 * that is not active in the hierarchy. Get does not activate a pooled copy, so it counts as free
 * until the caller does. With _noPooling, Create adds no copies and each Get makes a fresh, active
 * one, so that flag must be set before Create.
 */
#include "foundation/pool_manager.h"

#include <cstdio>

#include "foundation/debug_console.h"
#include "platform/engine/time.h"

GameObject* Util_PoolManager::PoolingContainer() {
    // The container found by tag is kept; an empty reference makes the next call search again.
    if (!_containerLooked || !_poolingContainer) {
        _poolingContainer = GameObject::FindWithTag("PoolingContainer");
        _containerLooked = true;
    }
    return _poolingContainer.Get();
}

GameObject* Util_PoolManager::MakeCopy() {
    GameObject* parent = _parent ? _parent.Get() : PoolingContainer();
    return Instantiate(_templateObject, parent);
}

void Util_PoolManager::Create(const PoolingDefinition& definition, Component* _async) {
    _tag = definition._tag;
    _templateObject = definition._object;
    _pooledAmount = definition._amount;
    if (_noPooling) {
        _loaded = true;
        return;
    }
    if (!_async) {
        Resize(_pooledAmount);
        return;
    }
    // The routine shares ownership, so the pool lives until the filling ends. This requires that a
    // shared_ptr already owns the pool.
    _async->StartRoutine(ResizeStepwise(shared_from_this(), _pooledAmount));
}

// Only grows: a size at or below the present count adds nothing. Emptied references count too.
void Util_PoolManager::Resize(int size) {
    const int old = static_cast<int>(_pooledList.size());
    while (static_cast<int>(_pooledList.size()) < size) {
        GameObject* copy = MakeCopy();
        // Without a copy the list would not get longer and the loop would not end.
        if (!copy) break;
        _pooledList.emplace_back(copy);
    }
    DebugConsole::Log("Resize pool manager " + _tag + " from " + std::to_string(old) + " to " +
                      std::to_string(size));
    _loaded = true;
}

Routine Util_PoolManager::ResizeStepwise(std::shared_ptr<Util_PoolManager> pool, int target) {
    const int old = static_cast<int>(pool->_pooledList.size());
    const float started = Time::realtimeSinceStartup;
    while (static_cast<int>(pool->_pooledList.size()) < target) {
        GameObject* copy = pool->MakeCopy();
        if (!copy) break;
        pool->_pooledList.emplace_back(copy);
        co_await EndOfFrame();
    }
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%g", static_cast<double>(Time::realtimeSinceStartup - started));
    DebugConsole::Log("Resize pool manager " + pool->_tag + " from " + std::to_string(old) + " to " +
                      std::to_string(target) + " in " + elapsed + "s");
    pool->_loaded = true;
}

GameObject* Util_PoolManager::Get(bool resize, bool forceUseFirst) {
    PoolingContainer();
    if (_noPooling) {
        GameObject* copy = MakeCopy();
        if (copy) copy->SetActive(true);
        return copy;
    }
    for (const Ref<GameObject>& copy : _pooledList)
        if (copy && !copy->ActiveInHierarchy()) return copy.Get();
    // No copy is free, so the first one that still exists is handed out although it is in use.
    if (forceUseFirst) {
        for (const Ref<GameObject>& copy : _pooledList)
            if (copy) return copy.Get();
        return nullptr;
    }
    // An amount of 20 grows to 24; below 5 the added fifth truncates to 0. This call still returns
    // null.
    if (resize) {
        DebugConsole::LogWarning("Error increment pool for " + _tag);
        // Computed from the configured amount, so a pool grows once, to 120 %.
        Resize(_pooledAmount + static_cast<int>(_pooledAmount * 0.2));
    }
    return nullptr;
}

bool Util_PoolManager::AreAvailable(int count) const {
    // Counts down on each free copy: for a count of 2 and the copies free, busy, free, it reaches
    // 0 at the third and stops there.
    for (const Ref<GameObject>& copy : _pooledList) {
        if (copy && !copy->ActiveInHierarchy()) {
            if (--count == 0) return true;
        }
    }
    return count == 0;
}

// The copy stays in its pool's list; being inactive is what lets Get hand it out again.
void Util_PoolObject::Destroy() {
    if (GetGameObject()->ActiveSelf()) GetGameObject()->SetActive(false);
}
