/*
 * Ends the life of scene objects: the liveness flag goes false first, then the memory is freed
 * through WorldAccess, either later from pendingDestroy or at once.
 */
#include "platform/engine/object.h"

#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

// Covers objects freed without Destroy, so that a Ref still reads null.
Object::~Object() {
    _life->alive = false;
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    if (delaySeconds > 0) {
        // Held as a Ref, since the object may be destroyed by other means before the time comes.
        WorldAccess::delayedDestroys.push_back({Ref<Object>(object), Time::timeAsDouble + delaySeconds});
        return;
    }
    GameObject::NoteChange();
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        WorldAccess::MarkDeadTree(g);
    } else {
        object->MarkDead();
    }
    WorldAccess::pendingDestroy.push_back(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    GameObject::NoteChange();
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        // Might be queued already (Destroy earlier this frame): forget those entries first.
        WorldAccess::ForgetPending(g);
        if (g->IsAlive()) WorldAccess::MarkDeadTree(g);
        // Routines tied to the dead object are stopped while its memory still exists.
        Routines::Sweep();
        WorldAccess::FreeObject(g);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        auto& p = WorldAccess::pendingDestroy;
        std::erase(p, object);
        c->MarkDead();
        Routines::Sweep();
        WorldAccess::FreeComponent(c);
    }
}
