/*
 * Runs the frame loop and the component lifecycle on the lists shared through WorldAccess. A frame
 * advances the time, then runs input and network hooks, Start calls, Update, timed work,
 * LateUpdate and drawing; only after that are destroyed objects freed, a pending scene loaded and
 * the update list compacted. Callbacks may add, disable or destroy things at nearly every step, so
 * the loops take batches or fixed counts and check state again before each call.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <map>

#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

// The lists are allocated once and never deleted, so they still exist while other static objects
// are being destroyed at program exit.
std::vector<std::unique_ptr<GameObject>>& WorldAccess::roots = *new std::vector<std::unique_ptr<GameObject>>;
std::vector<Component*>& WorldAccess::updateList = *new std::vector<Component*>;
std::vector<Ref<Component>>& WorldAccess::startQueue = *new std::vector<Ref<Component>>;
int WorldAccess::buildDepth = 0;
std::vector<Ref<Component>>& WorldAccess::buildList = *new std::vector<Ref<Component>>;
std::vector<Object*>& WorldAccess::pendingDestroy = *new std::vector<Object*>;
std::vector<WorldAccess::DelayedDestroy>& WorldAccess::delayedDestroys = *new std::vector<DelayedDestroy>;
std::vector<WorldAccess::TimedCall>& WorldAccess::timedCalls = *new std::vector<TimedCall>;
bool WorldAccess::updateListHoles = false;
bool WorldAccess::inFrame = false;

namespace {
struct Hook {
    int id;
    FrameHook point;
    std::function<void()> fn;
};
std::vector<Hook>& Hooks() {
    static auto* hooks = new std::vector<Hook>;
    return *hooks;
}
int g_nextHookId = 1;

// Because a copy is walked, a hook removed during the pass still runs in it, and one added during
// the pass waits for the next.
void RunHooks(FrameHook point) {
    auto snapshot = Hooks();  // hooks may remove themselves
    for (const auto& h : snapshot) {
        if (h.point != point) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a frame hook: ") + e.what());
        }
    }
}
}  // namespace

// ---- lifecycle ----

void WorldAccess::Call(Component* c, void (Component::*hook)(), const char* what) {
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + what + " of " + c->DebugName() + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + what + " of " + c->DebugName());
    }
}

// The two flags keep a component from being queued twice and from starting again after it is
// disabled and re-enabled.
void WorldAccess::QueueStart(Component* c) {
    if (c->_started || c->_startQueued) return;
    c->_startQueued = true;
    startQueue.push_back(Ref<Component>(c));
}

// Awake needs only an active object, so a disabled component is awoken too; OnEnable waits until
// it is enabled. _awoken is set before the call so that a nested wake cannot run Awake twice.
void WorldAccess::Wake(Component* c) {
    if (!c->IsAlive() || c->_awaitingBuild || !c->_gameObject->ActiveInHierarchy()) return;
    if (!c->_awoken) {
        c->_awoken = true;
        Call(c, &Component::Awake, "Awake");
        if (!c->IsAlive()) return;  // destroyed in Awake: no OnEnable, no Start
    }
    if (c->IsActiveAndEnabled()) EnableCallbacks(c);
}

// _onEnableCalled is set before OnEnable runs, so a handler that disables its own component gets
// the matching OnDisable at once. The state is then checked again, and Start is queued only if the
// component is still active.
void WorldAccess::EnableCallbacks(Component* c) {
    if (c->_awaitingBuild || !c->IsActiveAndEnabled()) return;
    if (!c->_awoken) {
        Wake(c);
        return;
    }
    if (c->_onEnableCalled) return;
    c->_onEnableCalled = true;
    Call(c, &Component::OnEnable, "OnEnable");
    if (c->IsActiveAndEnabled()) QueueStart(c);
}

// There is no liveness test here: trees can already be marked dead when they are freed, and
// OnDisable is still due to them.
void WorldAccess::DisableCallbacks(Component* c) {
    if (!c->_onEnableCalled) return;
    c->_onEnableCalled = false;
    Call(c, &Component::OnDisable, "OnDisable");
}

void WorldAccess::MarkDeadTree(GameObject* g) {
    g->MarkDead();
    for (auto& c : g->_components) c->MarkDead();
    for (auto& child : g->_children) MarkDeadTree(child.get());
}

// The slot in the update list is set to null rather than erased, so the _index of the other
// components stays valid until Compact. Erasing the owning pointer from the object deletes c, so
// that must come last.
void WorldAccess::FreeComponent(Component* c) {
    GameObject* g = c->_gameObject;
    DisableCallbacks(c);
    if (c->_awoken) Call(c, &Component::OnDestroy, "OnDestroy");
    if (c->_index < updateList.size() && updateList[c->_index] == c) {
        updateList[c->_index] = nullptr;
        updateListHoles = true;
    }
    auto& list = g->_components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

namespace {
// Sizes are read again on each step because an OnDisable handler may change these lists.
void DisableTree(GameObject* g) {
    for (std::size_t i = 0; i < g->Components().size(); ++i)
        WorldAccess::DisableCallbacks(g->Components()[i].get());
    for (std::size_t i = 0; i < g->ChildCount(); ++i) DisableTree(g->GetChild(i));
}
}  // namespace

std::uint64_t WorldAccess::Epoch(const GameObject* g) {
    return g ? g->_activeEpoch : 0;
}

// The whole tree is disabled before the first OnDestroy, so no handler runs OnDestroy while a
// relative still awaits its OnDisable. For a parent with one child the order is both OnDisable
// calls, the child's OnDestroy, then the parent's.
void WorldAccess::FreeObject(GameObject* g) {
    DisableTree(g);
    // OnDestroy for everything that woke, children first.
    std::vector<Component*> woke;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        for (auto& child : o->_children) collect(child.get());
        for (auto& c : o->_components)
            if (c->_awoken) woke.push_back(c.get());
    };
    collect(g);
    for (Component* c : woke) Call(c, &Component::OnDestroy, "OnDestroy");
    auto& from = g->_parent ? g->_parent->_children : roots;
    auto it = std::find_if(from.begin(), from.end(), [g](const auto& p) { return p.get() == g; });
    if (it != from.end()) {
        auto owned = std::move(*it);  // freed here, after it left the list
        from.erase(it);
    }
}

// Removes the object, its components and all its descendants from the pending list, so that
// ProcessDestroys does not reach them through it. The tree must still be intact, since it is
// walked to collect the pointers.
void WorldAccess::ForgetPending(GameObject* g) {
    std::vector<const Object*> inTree;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        inTree.push_back(o);
        for (auto& c : o->_components) inTree.push_back(c.get());
        for (auto& child : o->_children) collect(child.get());
    };
    collect(g);
    std::erase_if(pendingDestroy,
                  [&](Object* p) { return std::find(inTree.begin(), inTree.end(), p) != inTree.end(); });
}

// Handlers run while freeing may destroy more objects; these land in the emptied list and are
// taken in the next round. The limit of 100 rounds stops an endless chain from hanging the frame,
// and what remains waits for the next call.
void WorldAccess::ProcessDestroys() {
    for (int round = 0; round < 100 && !pendingDestroy.empty(); ++round) {
        Routines::Sweep();  // their frames go before the objects they point at
        auto batch = std::move(pendingDestroy);
        pendingDestroy.clear();
        for (Object* o : batch) {
            if (auto* g = dynamic_cast<GameObject*>(o))
                FreeObject(g);
            else if (auto* c = dynamic_cast<Component*>(o))
                FreeComponent(c);
        }
    }
}

// A Start that brings in new components has them started in a further round of the same call, up
// to 100 rounds. Clearing _startQueued before the checks lets a component that is skipped now be
// queued again later.
void WorldAccess::RunStarts() {
    for (int round = 0; round < 100 && !startQueue.empty(); ++round) {
        auto batch = std::move(startQueue);
        startQueue.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->_startQueued = false;
            if (c->_started || !c->_awoken || !c->IsActiveAndEnabled()) continue;  // queued again on enable
            c->_started = true;
            Call(c, &Component::Start, "Start");
        }
    }
}

// Only the calls present at the beginning are considered, so one added by a handler waits for the
// next frame even with no delay. The second bound is needed because a handler may cancel calls and
// shorten the list.
void WorldAccess::RunTimedCalls() {
    std::size_t n = timedCalls.size();
    for (std::size_t i = 0; i < n && i < timedCalls.size(); ++i) {
        TimedCall& t = timedCalls[i];
        // The small tolerance absorbs rounding in the summed frame times: 0.9999999999 counts as
        // having reached 1.0.
        if (Time::timeAsDouble + 1e-9 < t.due) continue;
        Component* c = t.component.Get();
        std::string method = t.method;
        if (!c) {
            t.due = -1;
            t.repeat = -2;
            continue;
        }
        // The entry is updated before the handler runs, because a handler that adds a call can
        // reallocate the list and leave t dangling. A repeating call runs at most once per frame
        // and catches up later: due at 1.0 with a rate of 0.5, at time 2.2 it runs and becomes due
        // at 1.5, so it runs again next frame.
        if (t.repeat > 0)
            t.due += t.repeat;
        else
            t.repeat = -2;  // done
        if (!c->ReceiveMessage(method))
            Log::Warning("Invoke: no method '" + method + "' on " + c->DebugName());
    }
    std::erase_if(timedCalls, [](const TimedCall& t) { return t.repeat == -2 || !t.component; });
}

void WorldAccess::RunDelayedDestroys() {
    if (delayedDestroys.empty()) return;
    // Entries not yet due are moved to the front, and the due tail is taken out of the list before
    // anything is destroyed, so Destroy never works on a list being walked. The order among
    // entries is not kept.
    auto due = std::partition(delayedDestroys.begin(), delayedDestroys.end(),
                              [](const DelayedDestroy& d) { return Time::timeAsDouble + 1e-9 < d.due; });
    std::vector<DelayedDestroy> now(std::make_move_iterator(due),
                                    std::make_move_iterator(delayedDestroys.end()));
    delayedDestroys.erase(due, delayedDestroys.end());
    for (auto& d : now)
        if (Object* o = d.object.Get()) Object::Destroy(o);
}

// Closes the gaps and keeps the order: [A, null, B] becomes [A, B], and B's _index goes from 2 to
// 1. It must not run during a walk over the list, as entries would shift under the loop.
void WorldAccess::Compact() {
    if (!updateListHoles) return;  // a frame that destroyed nothing has nothing to close up
    updateListHoles = false;
    std::size_t w = 0;
    for (std::size_t r = 0; r < updateList.size(); ++r) {
        Component* c = updateList[r];
        if (!c) continue;
        c->_index = w;
        updateList[w++] = c;
    }
    updateList.resize(w);
}

void WorldAccess::EndBuild() {
    // Builds can nest, and only the end of the outermost one wakes anything: from depth 2 the
    // first call just goes down to 1.
    if (--buildDepth > 0) return;
    auto list = std::move(buildList);
    buildList.clear();
    // All flags are cleared before the first Wake, so an Awake that enables another component of
    // the same build does not find it still blocked.
    for (auto& ref : list)
        if (Component* c = ref.Get()) c->_awaitingBuild = false;
    for (auto& ref : list)
        if (Component* c = ref.Get()) Wake(c);
}

// ---- frame loop ----

void Engine::Frame(float unscaledDelta) {
    if (WorldAccess::inFrame) {
        Log::Error("Engine::Frame called from inside a frame; ignored");
        return;
    }
    // Written as a negation so that NaN, which fails every comparison, becomes 0 as well as
    // negative values.
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;
    WorldAccess::inFrame = true;
    Time::unscaledDeltaTime = unscaledDelta;
    // Scaled and unscaled time advance separately: a delta of 0.02 at a scale of 0.5 adds 0.01 to
    // the scaled time and 0.02 to the unscaled.
    Time::deltaTime = unscaledDelta * Time::timeScale;
    Time::timeAsDouble += Time::deltaTime;
    Time::unscaledTimeAsDouble += unscaledDelta;
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::realtimeSinceStartup = Time::unscaledTime;
    ++Time::frameCount;

    RunHooks(FrameHook::kInput);
    RunHooks(FrameHook::kNetworkPoll);

    WorldAccess::RunStarts();
    auto& list = WorldAccess::updateList;
    // The count is fixed before the walk and entries are read by index, since Update may append to
    // the list. Starts have already run, so a component added here gets its Start and first Update
    // in the next frame.
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->_started && c->IsActiveAndEnabled()) WorldAccess::Call(c, &Component::Update, "Update");
    }

    Routines::RunTimedStep();
    WorldAccess::RunTimedCalls();
    WorldAccess::RunDelayedDestroys();

    n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->_started && c->IsActiveAndEnabled())
            WorldAccess::Call(c, &Component::LateUpdate, "LateUpdate");
    }

    RunHooks(FrameHook::kDraw);
    Routines::RunEndOfFrameStep();
    // Freeing waits until the update walks, drawing and end-of-frame routines are over, so
    // pointers used by them stay valid; Compact follows the destroys to close the gaps they leave.
    WorldAccess::ProcessDestroys();
    SceneManager::RunPendingLoad();
    WorldAccess::Compact();
    RunHooks(FrameHook::kFrameEnd);
    WorldAccess::inFrame = false;
}

bool Engine::InFrame() {
    return WorldAccess::inFrame;
}

int Engine::AddHook(FrameHook point, std::function<void()> fn) {
    int id = g_nextHookId++;
    Hooks().push_back({id, point, std::move(fn)});
    return id;
}

void Engine::RemoveHook(int id) {
    std::erase_if(Hooks(), [id](const Hook& h) { return h.id == id; });
}

namespace {
void ForEachLive(void (*fn)(Component*, bool), bool arg) {
    // The copy keeps the walk steady while callbacks change the list; components added meanwhile
    // are not reached.
    auto snapshot = WorldAccess::updateList;
    for (Component* c : snapshot) {
        if (!c) continue;
        // The list may lose entries while we walk: look the pointer up again.
        if (!WorldAccess::InUpdateList(c)) continue;
        if (c->IsAlive() && c->IsActiveAndEnabled()) fn(c, arg);
    }
}
}  // namespace

void Engine::SendApplicationPause(bool paused) {
    ForEachLive(
        [](Component* c, bool p) {
            try {
                c->OnApplicationPause(p);
            } catch (const std::exception& e) {
                Log::Error("Exception in OnApplicationPause of " + c->DebugName() + ": " + e.what());
            }
        },
        paused);
}

void Engine::SendApplicationQuit() {
    ForEachLive(
        [](Component* c, bool) {
            try {
                c->OnApplicationQuit();
            } catch (const std::exception& e) {
                Log::Error("Exception in OnApplicationQuit of " + c->DebugName() + ": " + e.what());
            }
        },
        false);
}

// Returns the engine to an empty world, though registered frame hooks stay. Trees are marked dead
// before their callbacks run. Since an OnDestroy may create new roots, freeing repeats for up to
// 10 rounds, and any roots left are then dropped without callbacks.
void Engine::Reset() {
    WorldAccess::buildDepth = 0;
    WorldAccess::buildList.clear();
    for (auto& r : WorldAccess::roots)
        if (r->IsAlive()) WorldAccess::MarkDeadTree(r.get());
    Routines::Clear();
    WorldAccess::pendingDestroy.clear();
    for (int round = 0; round < 10 && !WorldAccess::roots.empty(); ++round) {
        std::vector<GameObject*> roots;
        for (auto& r : WorldAccess::roots) roots.push_back(r.get());
        for (GameObject* r : roots) {
            if (r->IsAlive()) WorldAccess::MarkDeadTree(r);
            WorldAccess::FreeObject(r);
        }
        // FreeObject deletes the roots directly, so destroys requested by their handlers could
        // point at freed objects and are discarded.
        Routines::Clear();
        WorldAccess::pendingDestroy.clear();
    }
    WorldAccess::roots.clear();
    WorldAccess::updateList.clear();
    WorldAccess::updateListHoles = false;
    WorldAccess::startQueue.clear();
    WorldAccess::delayedDestroys.clear();
    WorldAccess::timedCalls.clear();
    WorldAccess::inFrame = false;
    SceneManager::Clear();
    Time::Reset();
    _quit = false;
}
