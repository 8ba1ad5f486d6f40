/*
 * Runs a routine that gathers the databases on the child objects, counts the wanted ones, then
 * loads them in turn and moves the progress on after each. A wanted database holds the loop until
 * it reports loaded. The first instance to awake keeps the static slot until it is disabled; a
 * later one destroys its object.
 */
#include "foundation/pool_loading.h"

#include <algorithm>

#include "foundation/pool_manager_database.h"

void Util_PoolLoading::Awake() {
    if (_instance) {
        Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
}

void Util_PoolLoading::OnDisable() {
    if (_instance == this) _instance = nullptr;
}

void Util_PoolLoading::LoadByKeys(std::vector<std::string> keys) {
    _loaded = false;
    _progress = 0;
    _totalToLoad = 0;
    _currentLoading = 0;
    StartRoutine(Loading(this, std::move(keys)));
}

// A database's key is an index into _keys: with _keys "a", "b", key 1 is wanted if "b" was asked
// for. An index out of range is not wanted.
bool Util_PoolLoading::Wanted(int key, const std::vector<std::string>& keys) const {
    if (key < 0 || key >= static_cast<int>(_keys.size())) return false;
    return std::find(keys.begin(), keys.end(), _keys[static_cast<std::size_t>(key)]) != keys.end();
}

Routine Util_PoolLoading::Loading(Ref<Util_PoolLoading> self, std::vector<std::string> keys) {
    std::vector<Ref<Util_PoolManagerDatabase>> databases;
    for (GameObject* child : self->GetGameObject()->Children())
        if (auto* db = child->GetComponent<Util_PoolManagerDatabase>()) databases.emplace_back(db);
    for (const auto& db : databases)
        if (db && self->Wanted(db->_key, keys)) ++self->_totalToLoad;

    for (const auto& db : databases) {
        if (db && self->Wanted(db->_key, keys)) {
            db->Load(true);
            while (db && !db->IsLoaded()) co_await EndOfFrame();
            ++self->_currentLoading;
            // With three wanted databases Progress() gives 33, 66 and 100.
            self->_progress =
                static_cast<float>(self->_currentLoading) / static_cast<float>(self->_totalToLoad);
            co_await EndOfFrame();
        } else {
            co_await EndOfFrame();
        }
    }
    self->_loaded = true;
}
