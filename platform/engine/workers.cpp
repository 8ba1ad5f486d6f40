/*
 * Spreads work over a pool of helper threads. ForEach publishes one Job whose parts the helpers
 * and the caller claim from an atomic counter; Begin queues a Task that a helper, or the caller in
 * Wait, runs once. The pool's one mutex guards the queue, the current job and the stop flag. The
 * pool is made by the first call that needs it and dropped by Use; with zero wanted helpers, work
 * runs on the calling thread.
 */
#include "platform/engine/workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A value that is negative or not a plain number falls through to the core count; 100 is cut to
// 64. By default 4 cores give 3 helpers, 16 give 7, and 1, or 0 when the count is unknown, gives
// none.
int DefaultCount() {
    if (const char* env = std::getenv("KOTRIL_WORKERS"); env && *env) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end && *end == '\0' && n >= 0) return static_cast<int>(std::min(n, 64L));
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? static_cast<int>(std::min(cores - 1, 7u)) : 0;
}

// One call's parts; a helper that wakes late finds them all taken and leaves them.
struct Job {
    const std::function<void(int)>* part = nullptr;
    int parts = 0;
    // next is the first part not yet claimed; left counts parts not yet finished, so it reaches 0
    // only after the last part has returned.
    std::atomic<int> next{0}, left{0};
};

}  // namespace

class Workers::Task {
public:
    explicit Task(std::function<void()> work) : work(std::move(work)) {}
    std::function<void()> work;
    bool taken = false;  // under the pool's lock
    std::atomic<bool> done{false};
};

namespace {

class Pool {
public:
    explicit Pool(int count) {
        _threads.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) _threads.emplace_back([this] { Loop(); });
    }
    ~Pool() {
        {
            // Set under the lock, or a helper that has just checked the condition could go to
            // sleep and miss the wake-up, and join would hang.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (std::thread& t : _threads) t.join();
        // Work begun and not taken yet still runs: someone may wait for it.
        for (const std::shared_ptr<Workers::Task>& task : _tasks) {
            task->taken = true;
            RunTask(*task);
        }
    }

    void Begin(const std::shared_ptr<Workers::Task>& task) {
        {
            std::lock_guard lock(_mutex);
            _tasks.push_back(task);
        }
        _wake.notify_one();
    }

    // Returns the milliseconds the caller waited for a helper to finish the task.
    double Wait(const std::shared_ptr<Workers::Task>& task) {
        {
            std::unique_lock lock(_mutex);
            // taken is claimed under the lock, so either this thread or one helper runs the task,
            // not both.
            if (!task->taken) {
                // Still queued: run it here rather than wait for a helper to come to it.
                task->taken = true;
                if (const auto queued = std::find(_tasks.begin(), _tasks.end(), task); queued != _tasks.end())
                    _tasks.erase(queued);
                lock.unlock();
                RunTask(*task);
                return 0;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        {
            std::unique_lock lock(_mutex);
            _done.wait(lock, [&] { return task->done.load(); });
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // Returns the milliseconds the caller waited for the helpers after its own parts.
    double Run(int parts, const std::function<void(int)>& part) {
        // Shared, because a helper may still hold the job after Run returns; it no longer touches
        // part then, since next has passed parts.
        auto job = std::make_shared<Job>();
        job->part = &part;
        job->parts = parts;
        job->left.store(parts);
        {
            std::lock_guard lock(_mutex);
            _job = job;
            ++_generation;
        }
        _wake.notify_all();
        Take(*job);
        const auto start = std::chrono::steady_clock::now();
        {
            std::unique_lock lock(_mutex);
            _done.wait(lock, [&] { return job->left.load() == 0; });
            _job.reset();
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    void RunTask(Workers::Task& task) {
        task.work();
        // Frees what the work captured before done is seen.
        task.work = nullptr;
        // done changes under the lock so that a waiter cannot check it, miss the notification and
        // sleep on.
        std::lock_guard lock(_mutex);
        task.done.store(true);
        _done.notify_all();
    }
    // Runs parts until none is left; the last one to finish wakes the caller.
    void Take(Job& job) {
        // With 3 parts, claims 0, 1 and 2 run and a claim of 3 or more ends the loop. fetch_sub
        // returns the old value, so 1 marks the last part finished.
        for (int i; (i = job.next.fetch_add(1)) < job.parts;) {
            (*job.part)(i);
            if (job.left.fetch_sub(1) == 1) {
                std::lock_guard lock(_mutex);
                _done.notify_one();
            }
        }
    }
    void Loop() {
        // The last generation this helper joined. It keeps a helper that has run out of parts from
        // joining the same job again while _job is still set; the first job has generation 1.
        unsigned long seen = 0;
        for (;;) {
            std::shared_ptr<Job> job;
            std::shared_ptr<Workers::Task> task;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stop || (_job && _generation != seen) || !_tasks.empty(); });
                if (_stop) return;
                // A frame's split work first: the main thread waits for it now.
                if (_job && _generation != seen) {
                    job = _job;
                    seen = _generation;
                } else {
                    task = _tasks.front();
                    _tasks.pop_front();
                    task->taken = true;
                }
            }
            if (job) Take(*job);
            if (task) RunTask(*task);
        }
    }

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    std::shared_ptr<Job> _job;
    std::deque<std::shared_ptr<Workers::Task>> _tasks;
    unsigned long _generation = 0;
    bool _stop = false;
};

std::unique_ptr<Pool>& Current() {
    static std::unique_ptr<Pool> pool;
    return pool;
}

int& Wanted() {
    static int count = DefaultCount();
    return count;
}

double& Waited() {
    static double ms = 0;
    return ms;
}

}  // namespace

void Workers::ForEach(int parts, const std::function<void(int)>& part) {
    if (parts <= 0) return;
    if (parts == 1 || Wanted() == 0) {
        for (int i = 0; i < parts; ++i) part(i);
        return;
    }
    std::unique_ptr<Pool>& pool = Current();
    if (!pool) pool = std::make_unique<Pool>(Wanted());
    Waited() += pool->Run(parts, part);
}

std::shared_ptr<Workers::Task> Workers::Begin(std::function<void()> work) {
    auto task = std::make_shared<Task>(std::move(work));
    if (Wanted() == 0) {
        task->work();
        task->work = nullptr;
        task->taken = true;
        task->done.store(true);
        return task;
    }
    std::unique_ptr<Pool>& pool = Current();
    if (!pool) pool = std::make_unique<Pool>(Wanted());
    pool->Begin(task);
    return task;
}

void Workers::Wait(const std::shared_ptr<Task>& task) {
    if (!task || task->done.load()) return;
    // A task not yet done still has its pool, because dropping a pool finishes its tasks first.
    Waited() += Current()->Wait(task);
}

bool Workers::Done(const std::shared_ptr<Task>& task) {
    return !task || task->done.load();
}

int Workers::Count() {
    return Wanted();
}

void Workers::Use(int count) {
    // Joins the old helpers and runs what they left queued before the count changes; the next call
    // that needs helpers builds a new pool.
    Current().reset();
    Wanted() = std::max(0, count);
}

double Workers::WaitedMs() {
    return Waited();
}
