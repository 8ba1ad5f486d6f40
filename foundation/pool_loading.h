/*
 * LoadByKeys only starts the work; Progress and IsLoaded are then polled for its state.
 */
#pragma once
// Loads the pool databases under its object whose key is asked for, one after another.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class Util_PoolLoading : public Component {
public:
    static Util_PoolLoading* Instance() { return _instance.Get(); }
    static void Instance(Util_PoolLoading* loading) { _instance = loading; }

    void LoadByKeys(std::vector<std::string> keys);
    int Progress() const { return static_cast<int>(_progress * 100); }
    // The reliable sign of the end: when no database is wanted, the progress stays at 0 but this
    // still turns true.
    bool IsLoaded() const { return _loaded; }

    void Awake() override;
    void OnDisable() override;

    // Names by position; a database refers to one of them by its index.
    std::vector<std::string> _keys;

private:
    static Routine Loading(Ref<Util_PoolLoading> self, std::vector<std::string> keys);
    bool Wanted(int key, const std::vector<std::string>& keys) const;

    static inline Ref<Util_PoolLoading> _instance;
    bool _loaded = false;
    float _progress = 0;
    int _totalToLoad = 0;
    int _currentLoading = 0;
};
