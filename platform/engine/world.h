#pragma once
// Engine-internal state shared by the engine's own files. Not for other layers.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

// The containers are never freed: objects still alive at exit must not meet destroyed containers.
struct WorldAccess {
    struct TimedCall {
        Ref<Component> component;
        std::string method;
        double due = 0;
        double repeat = -1;  // < 0: once
    };
    struct DelayedDestroy {
        Ref<Object> object;
        double due = 0;
    };

    static std::vector<std::unique_ptr<GameObject>>& roots;
    static std::vector<Component*>& updateList;  // creation order; null where removed
    static bool updateListHoles;                 // a slot was emptied since the last Compact
    static std::vector<Ref<Component>>& startQueue;
    static int buildDepth;  // nested builds wake together when the outermost ends
    static std::vector<Ref<Component>>& buildList;
    static std::vector<Object*>& pendingDestroy;  // descendants always before their ancestors
    static std::vector<DelayedDestroy>& delayedDestroys;
    static std::vector<TimedCall>& timedCalls;
    static bool inFrame;

    static void Wake(Component* c);
    static void EnableCallbacks(Component* c);
    static void DisableCallbacks(Component* c);
    static void QueueStart(Component* c);
    static void MarkDeadTree(GameObject* g);
    static void FreeObject(GameObject* g);
    static void FreeComponent(Component* c);
    static void ProcessDestroys();
    static void RunStarts();
    static void RunTimedCalls();
    static void RunDelayedDestroys();
    static void Compact();
    static std::uint64_t Epoch(const GameObject* g);
    // Calls a hook and logs an exception escaping it with the component's name.
    static void Call(Component* c, void (Component::*hook)(), const char* what);
    static void ForgetPending(GameObject* g);
    static void EndBuild();
    static bool InUpdateList(const Component* c) {
        return c->_index < updateList.size() && updateList[c->_index] == c;
    }
};
