#pragma once
// A set of pools built from definitions, registered under a tag.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/pool_manager.h"

class Util_PoolManagerDatabase : public Component {
public:
    // None, with a warning, for a tag that no database registered.
    static Util_PoolManagerDatabase* GetInstance(const std::string& tag);
    std::shared_ptr<Util_PoolManager> GetManager(const std::string& tag) const;
    void Load(bool _async);
    bool IsLoaded() const { return _loaded; }
    void Unload() {}

    void Awake() override;
    void OnDestroy() override;

    std::string _tag;
    int _key = 0;
    bool _loadAtStart = false;
    bool _noPooling = false;
    bool _async = false;
    std::vector<Util_PoolManager::PoolingDefinition> _poolingDefinitions;
    std::vector<std::shared_ptr<Util_PoolManager>> _poolingDataBase;

private:
    static Routine LoadAsync(Ref<Util_PoolManagerDatabase> self);

    static inline std::map<std::string, Ref<Util_PoolManagerDatabase>> _instance;
    bool _loaded = false;
};
