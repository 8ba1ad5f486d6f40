#pragma once
// One pool: ready-made, inactive copies of a template, handed out on request.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"

class Util_PoolManager : public std::enable_shared_from_this<Util_PoolManager> {
public:
    struct PoolingDefinition {
        std::string _tag;
        Template _object;
        int _amount = 0;
    };

    // With _async (a component whose object runs the work) the copies are made one per frame.
    void Create(const PoolingDefinition& definition, Component* _async);
    void Resize(int size);
    GameObject* Get(bool resize, bool forceUseFirst);
    bool AreAvailable(int count) const;
    void Parent(GameObject* parent) { _parent = parent; }

    bool _loaded = false;
    std::string _tag = "POOL";
    Template _templateObject;
    int _pooledAmount = 20;
    bool _noPooling = false;

    const std::vector<Ref<GameObject>>& PooledList() const { return _pooledList; }

private:
    static Routine ResizeStepwise(std::shared_ptr<Util_PoolManager> pool, int target);
    GameObject* MakeCopy();
    GameObject* PoolingContainer();

    std::vector<Ref<GameObject>> _pooledList;
    Ref<GameObject> _parent;
    Ref<GameObject> _poolingContainer;
    bool _containerLooked = false;
};

// On a pooled copy: hands it back by deactivating it.
class Util_PoolObject : public Component {
public:
    void Destroy();

    Ref<GameObject> _parent;
};
