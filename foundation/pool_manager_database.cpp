/*
 * Turns a list of definitions into pools, either within the Load call or in a routine that
 * finishes one pool before it starts the next. Awake registers the database in a static map under
 * its tag, where GetInstance finds it. GetManager then looks for a pool by the pool's own tag,
 * which is separate from the database's.
 */
#include "foundation/pool_manager_database.h"

#include <deque>

#include "foundation/debug_console.h"
#include "platform/engine/log.h"

Util_PoolManagerDatabase* Util_PoolManagerDatabase::GetInstance(const std::string& tag) {
    auto it = _instance.find(tag);
    if (it == _instance.end() || !it->second) {
        Log::Warning("*** No pool database registered under the tag " + tag);
        return nullptr;
    }
    return it->second.Get();
}

std::shared_ptr<Util_PoolManager> Util_PoolManagerDatabase::GetManager(const std::string& tag) const {
    // If two pools share a tag, the earlier one in the list is returned.
    for (const auto& pool : _poolingDataBase)
        if (pool->_tag == tag) return pool;
    return nullptr;
}

void Util_PoolManagerDatabase::Awake() {
    // Replaces the entry of an earlier database with the same tag.
    _instance[_tag] = this;
    if (_loadAtStart) Load(false);
}

void Util_PoolManagerDatabase::OnDestroy() {
    // Only our own entry: a later database of the same tag keeps its registration.
    auto it = _instance.find(_tag);
    if (it != _instance.end() && (!it->second || it->second == this)) _instance.erase(it);
}

void Util_PoolManagerDatabase::Load(bool _async) {
    if (_async) {
        StartRoutine(LoadAsync(this));
        return;
    }
    for (const auto& definition : _poolingDefinitions) {
        if (definition._amount == 0) {
            DebugConsole::LogWarning("Create a pooling with 0 element!");
            continue;
        }
        auto pool = std::make_shared<Util_PoolManager>();
        pool->Create(definition, nullptr);
        _poolingDataBase.push_back(pool);
    }
    _loaded = true;
}

Routine Util_PoolManagerDatabase::LoadAsync(Ref<Util_PoolManagerDatabase> self) {
    // A copy, so changes to the component's list during the waits do not disturb the loop.
    std::deque<Util_PoolManager::PoolingDefinition> pending(self->_poolingDefinitions.begin(),
                                                            self->_poolingDefinitions.end());
    while (!pending.empty()) {
        Util_PoolManager::PoolingDefinition definition = pending.front();
        pending.pop_front();
        auto pool = std::make_shared<Util_PoolManager>();
        // Must come before Create, which reads the flag to decide whether to fill the list.
        pool->_noPooling = self->_noPooling;
        if (definition._amount != 0 || pool->_noPooling) {
            pool->Create(definition, self.Get());
            while (!pool->_loaded) co_await EndOfFrame();
            // The wait can span frames, so the database is checked again before its list is
            // touched.
            if (!self) co_return;
            // GetManager can find the pool only from here on, when it is filled.
            self->_poolingDataBase.push_back(pool);
        } else {
            DebugConsole::LogWarning("Create a pooling with 0 element!");
        }
    }
    self->_loaded = true;
}
