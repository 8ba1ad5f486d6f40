#pragma once
// Routines: C++20 coroutines run by the frame loop on the main thread.
//
//   Routine Blink(Ref<Sprite> s) { while (s) { s->Toggle(); co_await WaitForSeconds(0.5f); } }
//   StartRoutine(Blink(sprite));   // runs at once up to its first co_await
//
// Rules for GCC 12: parameters by value, no capturing lambda as a coroutine, never co_await in the
// same expression that builds a capturing lambda.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

class GameObject;
struct RoutineState;
struct RoutinePromise;

class Routine {
public:
    using promise_type = RoutinePromise;
    Routine() = default;
    explicit Routine(std::coroutine_handle<RoutinePromise> h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine that has not been started runs it as a child (same owner) and resumes the
    // caller as soon as the child ends; it does not suspend when the child ends at once. Stopping
    // the caller stops the child too.
    struct ChildAwaiter {
        std::coroutine_handle<RoutinePromise> child;
        std::shared_ptr<RoutineState> state;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<RoutinePromise> h);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() &&;

    std::coroutine_handle<RoutinePromise> Release() {
        auto h = _handle;
        _handle = {};
        return h;
    }

private:
    std::coroutine_handle<RoutinePromise> _handle;
};

struct RoutinePromise {
    RoutineState* state = nullptr;  // set by the scheduler when the routine starts
    std::exception_ptr error;
    Routine get_return_object() {
        return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

// A started routine. Awaiting it resumes the caller as soon as it ends (or is stopped).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return _state != nullptr; }
    bool operator==(const RoutineHandle& o) const { return _state == o._state; }

    struct Awaiter {
        std::shared_ptr<RoutineState> target;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<RoutinePromise> h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return {_state}; }

private:
    std::shared_ptr<RoutineState> _state;
};

// The base of the waits below; each resumes in its phase of the frame loop.
struct RoutineWait {
    enum class Kind { kNextFrame, kEndOfFrame, kSeconds, kRealSeconds, kUntil };
    Kind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine step (after Update).
inline RoutineWait NextFrame() {
    return {RoutineWait::Kind::kNextFrame, 0, nullptr};
}
// Resumes after this frame's drawing (the next frame's, when already past it).
inline RoutineWait EndOfFrame() {
    return {RoutineWait::Kind::kEndOfFrame, 0, nullptr};
}
// Resumes in the first routine step at which that much scaled time has passed.
inline RoutineWait WaitForSeconds(float s) {
    return {RoutineWait::Kind::kSeconds, s, nullptr};
}
inline RoutineWait WaitForSecondsRealtime(float s) {
    return {RoutineWait::Kind::kRealSeconds, s, nullptr};
}
// Checks pred in every routine step from the next frame on; resumes when it is true.
inline RoutineWait WaitUntil(std::function<bool()> pred) {
    return {RoutineWait::Kind::kUntil, 0, std::move(pred)};
}
inline RoutineWait WaitWhile(std::function<bool()> pred) {
    return {RoutineWait::Kind::kUntil, 0, [p = std::move(pred)] { return !p(); }};
}

// Something another part of the platform finishes (an HTTP transfer, a purchase...). Copies share
// one state. Routines awaiting it resume in the first routine step after Complete(); awaiting one
// already complete does not suspend.
class Completion {
public:
    Completion();
    void Complete();
    bool IsDone() const;

    struct State;
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<RoutinePromise> h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return {_state}; }

private:
    std::shared_ptr<State> _state;
};

// The scheduler. Component::StartRoutine is the usual way in; owner-less routines run to their end.
class Routines {
public:
    // owner: the object whose deactivation or destruction stops it; startedBy: a component whose
    // destruction stops it (both optional).
    static RoutineHandle Start(Routine routine, GameObject* owner = nullptr,
                               const class Object* startedBy = nullptr);
    static void StopAll(GameObject* owner);
    static void StopStartedBy(const class Object* startedBy);
    // Stops routines whose owner is gone or was deactivated since they started.
    static void Sweep();
    static std::size_t RunningCount();

    // Frame-loop steps (Engine calls these).
    static void RunTimedStep();
    static void RunEndOfFrameStep();
    static void Clear();
};
