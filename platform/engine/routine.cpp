/*
 * Runs coroutines in step with the frame loop. Start wraps a coroutine in a RoutineState, adds it
 * to g_routines and resumes it at once; each co_await that suspends records in that state what is
 * being waited for. RunTimedStep and RunEndOfFrameStep scan the list and resume what is ready,
 * while a routine waiting for another is resumed directly from Finish. Finish also destroys the
 * coroutine frame, so a routine that is executing is only marked stopped until it suspends. The
 * state is shared and outlives the frame, so handles can still be asked afterwards.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

struct Completion::State {
    bool done = false;
};

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    enum class Wait { kNone, kNextFrame, kEndOfFrame, kSeconds, kRealSeconds, kUntil, kCompletion, kRoutine };
    std::coroutine_handle<RoutinePromise> handle;
    bool hasOwner = false;
    Ref<GameObject> owner;
    // The owner's epoch at the start. Valid compares it with the current one, so a changed epoch
    // ends the routine even if the owner is active again.
    std::uint64_t epoch = 0;
    bool hasStarter = false;
    std::shared_ptr<ObjectLife> starterLife;
    // Compared by address in StopStartedBy and not dereferenced; starterLife tells whether it is
    // alive.
    const Object* starter = nullptr;
    std::string ownerName;

    Wait wait = Wait::kNone;
    std::int64_t waitFrame = 0;
    std::uint64_t waitSeq = 0;
    double due = 0;
    std::function<bool()> until;
    std::shared_ptr<Completion::State> completion;
    std::vector<std::shared_ptr<RoutineState>> waiters;
    std::shared_ptr<RoutineState> child;  // a nested routine this one awaits; stops with it

    // Set while the coroutine body is on the call stack, when its frame must not be destroyed or
    // resumed again.
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

namespace {
std::vector<std::shared_ptr<RoutineState>>& g_routines = *new std::vector<std::shared_ptr<RoutineState>>;
std::uint64_t g_seq = 0;

bool Valid(const RoutineState& s) {
    if (s.hasStarter && !(s.starterLife && s.starterLife->alive)) return false;
    if (!s.hasOwner) return true;
    GameObject* g = s.owner.Get();
    return g && g->ActiveInHierarchy() && WorldAccess::Epoch(g) == s.epoch;
}

void Finish(const std::shared_ptr<RoutineState>& s);
void Stop(const std::shared_ptr<RoutineState>& s);

void Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || s->running) return;
    if (s->stopped || !Valid(*s)) {
        Stop(s);
        return;
    }
    // The old wait is cleared before resuming, because the body records its next wait during
    // resume(); clearing afterwards would erase it.
    s->wait = RoutineState::Wait::kNone;
    s->child.reset();
    s->until = nullptr;
    s->completion.reset();
    s->running = true;
    s->handle.resume();
    s->running = false;
    // final_suspend keeps the completed frame in place, so done() and the stored error can still
    // be read before Finish destroys it.
    if (s->handle.done()) {
        if (auto err = s->handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::Error("Routine of " + s->ownerName + " failed: " + e.what());
            } catch (...) {
                Log::Error("Routine of " + s->ownerName + " failed with an unknown exception");
            }
        }
        Finish(s);
    } else if (s->stopped) {
        Finish(s);
    }
}

void Finish(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    // Set first: destroying the frame runs the destructors of its locals, and a call from there
    // back into Stop or Finish must return at once.
    s->finished = true;
    if (s->handle) {
        auto h = s->handle;
        s->handle = {};
        h.destroy();
    }
    if (auto child = std::move(s->child)) {
        if (s->stopped) Stop(child);
    }
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    // A parent that was stopped is already finished here, so its child does not resume it.
    for (auto& w : waiters)
        if (!w->finished && w->wait == RoutineState::Wait::kRoutine) Resume(w);
}

void Stop(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    s->stopped = true;
    if (s->running) return;  // finished when it next suspends
    Finish(s);
}

void Suspend(std::coroutine_handle<RoutinePromise> h, RoutineState::Wait wait) {
    RoutineState* s = h.promise().state;
    s->wait = wait;
    s->waitFrame = Time::frameCount;
    // Steps skip waits numbered above the g_seq they started with. If a step starts at 7 and a
    // routine waits again, that wait gets 8 and is left for a later step.
    s->waitSeq = ++g_seq;
}

std::shared_ptr<RoutineState> StartState(Routine routine, bool hasOwner, GameObject* owner, bool hasStarter,
                                         const Object* starter, std::shared_ptr<ObjectLife> starterLife,
                                         std::uint64_t epoch, const std::string& ownerName) {
    // Takes the frame out of the Routine, whose destructor would otherwise destroy it; Finish does
    // that from here on.
    auto h = routine.Release();
    if (!h) return nullptr;
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    // Must precede Resume: the awaiters find their routine through the promise.
    h.promise().state = s.get();
    s->hasOwner = hasOwner;
    s->owner = Ref<GameObject>(owner);
    s->epoch = epoch;
    s->hasStarter = hasStarter;
    s->starter = starter;
    s->starterLife = std::move(starterLife);
    s->ownerName = ownerName;
    g_routines.push_back(s);
    Resume(s);
    return s;
}

void Compact() {
    std::erase_if(g_routines, [](const auto& s) { return s->finished; });
}
}  // namespace

// ---- Routine ----

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        _handle = o._handle;
        o._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    // A handle still held here was never started, so no RoutineState will free the frame.
    if (_handle) _handle.destroy();
}

Routine::ChildAwaiter Routine::operator co_await() && {
    return {Release(), nullptr};
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutineState* parent = h.promise().state;
    // The child takes the parent's epoch instead of the owner's current one, so both become
    // invalid together. hasOwner is passed separately from the pointer: if the owner has died, the
    // child is stopped and not taken for an owner-less routine.
    state = StartState(Routine(child), parent->hasOwner, parent->owner.Get(), parent->hasStarter,
                       parent->starter, parent->starterLife, parent->epoch, parent->ownerName);
    child = {};
    // Returning false continues the parent without suspending. The waiter is added only after this
    // check, so a child that ends at once does not resume a parent still executing.
    if (!state || state->finished) return false;
    parent->wait = RoutineState::Wait::kRoutine;
    parent->child = state;
    state->waiters.push_back(parent->shared_from_this());
    return true;
}

// ---- RoutineHandle ----

bool RoutineHandle::IsRunning() const {
    return _state && !_state->finished;
}

void RoutineHandle::Stop() const {
    if (_state) ::Stop(_state);
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
    return !target || target->finished;
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::kRoutine;
    // No child link is set, so stopping the awaiting routine leaves the target running, unlike a
    // nested routine.
    target->waiters.push_back(s->shared_from_this());
}

// ---- waits ----

void RoutineWait::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutineState* s = h.promise().state;
    switch (kind) {
        case Kind::kNextFrame:
            Suspend(h, RoutineState::Wait::kNextFrame);
            break;
        case Kind::kEndOfFrame:
            Suspend(h, RoutineState::Wait::kEndOfFrame);
            break;
        case Kind::kSeconds:
            Suspend(h, RoutineState::Wait::kSeconds);
            s->due = Time::timeAsDouble + seconds;
            break;
        case Kind::kRealSeconds:
            Suspend(h, RoutineState::Wait::kRealSeconds);
            s->due = Time::unscaledTimeAsDouble + seconds;
            break;
        case Kind::kUntil:
            Suspend(h, RoutineState::Wait::kUntil);
            s->until = std::move(until);
            break;
    }
}

Completion::Completion() : _state(std::make_shared<State>()) {}
void Completion::Complete() {
    // Only sets the flag; RunTimedStep notices it, so no routine runs inside this call.
    _state->done = true;
}
bool Completion::IsDone() const {
    return _state->done;
}
bool Completion::Awaiter::await_ready() const noexcept {
    return state->done;
}
void Completion::Awaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    Suspend(h, RoutineState::Wait::kCompletion);
    h.promise().state->completion = state;
}

// ---- scheduler ----

RoutineHandle Routines::Start(Routine routine, GameObject* owner, const Object* startedBy) {
    if (owner && (!owner->IsAlive() || !owner->ActiveInHierarchy())) {
        Log::Warning("Routine not started: '" + owner->Path() + "' is inactive or destroyed");
        return {};
    }
    std::string name = owner ? owner->Path() : std::string("(no object)");
    auto s = StartState(std::move(routine), owner != nullptr, owner, startedBy != nullptr, startedBy,
                        startedBy ? startedBy->Life() : nullptr, WorldAccess::Epoch(owner), name);
    return RoutineHandle(std::move(s));
}

void Routines::StopAll(GameObject* owner) {
    // A copy, since stopping can resume waiters that start routines and change the list. All
    // matches are marked before any is stopped, so a waiter among them is stopped instead of
    // resumed.
    auto snapshot = g_routines;
    for (auto& s : snapshot)
        if (s->hasOwner && s->owner.Get() == owner) s->stopped = true;
    for (auto& s : snapshot)
        if (s->stopped) ::Stop(s);
}

void Routines::StopStartedBy(const Object* startedBy) {
    auto snapshot = g_routines;
    for (auto& s : snapshot)
        if (s->hasStarter && s->starter == startedBy && !s->finished) s->stopped = true;
    for (auto& s : snapshot)
        if (s->stopped) ::Stop(s);
}

void Routines::Sweep() {
    bool any = false;
    for (auto& s : g_routines)
        if (!s->finished && !s->running && !Valid(*s)) s->stopped = any = true;
    if (!any) return;
    for (std::size_t i = 0; i < g_routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = g_routines[i];
        if (s->stopped) ::Stop(s);
    }
    Compact();
}

std::size_t Routines::RunningCount() {
    return static_cast<std::size_t>(
        std::count_if(g_routines.begin(), g_routines.end(), [](const auto& s) { return !s->finished; }));
}

void Routines::RunTimedStep() {
    Sweep();
    std::uint64_t limit = g_seq;
    std::size_t n = g_routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState* s = g_routines[i].get();  // copied only when resumed: the list may grow meanwhile
        if (s->finished || s->running || s->waitSeq > limit) continue;
        bool ready = false;
        switch (s->wait) {
            case RoutineState::Wait::kNextFrame:
                ready = s->waitFrame < Time::frameCount;
                break;
            case RoutineState::Wait::kSeconds:
                // The slack lets a time that falls short by rounding count as reached: due 1.5 is
                // met at 1.4999999999.
                ready = Time::timeAsDouble + 1e-9 >= s->due;
                break;
            case RoutineState::Wait::kRealSeconds:
                ready = Time::unscaledTimeAsDouble + 1e-9 >= s->due;
                break;
            case RoutineState::Wait::kUntil:
                // Validity is checked again right before the call, because a routine resumed
                // earlier in this step may have destroyed the owner.
                if (s->waitFrame < Time::frameCount && Valid(*s)) {
                    try {
                        ready = s->until();
                    } catch (const std::exception& e) {
                        Log::Error("WaitUntil of " + s->ownerName + " failed: " + e.what());
                        // A predicate that throws a std::exception ends its routine, so it is not
                        // called again in the next step.
                        std::shared_ptr<RoutineState> keep = g_routines[i];
                        ::Stop(keep);
                    }
                }
                break;
            case RoutineState::Wait::kCompletion:
                ready = s->completion && s->completion->done;
                break;
            default:
                break;
        }
        if (ready) {
            std::shared_ptr<RoutineState> keep = g_routines[i];
            Resume(keep);
        }
    }
    Compact();
}

void Routines::RunEndOfFrameStep() {
    Sweep();
    // There is no frame check: a wait made earlier in this frame is served now, one made during
    // this step waits for the next.
    std::uint64_t limit = g_seq;
    std::size_t n = g_routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState* s = g_routines[i].get();
        if (!s->finished && !s->running && s->wait == RoutineState::Wait::kEndOfFrame &&
            s->waitSeq <= limit) {
            std::shared_ptr<RoutineState> keep = g_routines[i];
            Resume(keep);
        }
    }
    Compact();
}

void Routines::Clear() {
    auto all = std::move(g_routines);
    g_routines.clear();
    for (auto& s : all) s->stopped = true;
    for (auto& s : all) {
        if (s->running) continue;  // cannot happen outside a frame
        // With no waiters left, Finish has nobody to resume.
        s->waiters.clear();
        Finish(s);
    }
}
