#pragma once
// A few helper threads for work a frame can split into parts that touch nothing in common (the rows of the
// surface a drawing covers), and for work begun ahead of the frame that needs it (a picture decoded while
// its card is still loading). The thread that hands the work out takes parts too and returns when every part
// has run, so to the rest of the program it is one call on the main thread. Only one thread hands work out.
#include <functional>
#include <memory>

class Workers {
public:
    // Runs part(0) ... part(parts - 1) over the helpers and the calling thread; returns when all have run.
    static void ForEach(int parts, const std::function<void(int)>& part);
    // Work begun now on a helper; Wait returns once it has run (running it here if no helper took it yet).
    // Without helpers it runs at once. The work must touch nothing the main thread uses meanwhile.
    class Task;
    static std::shared_ptr<Task> Begin(std::function<void()> work);
    static void Wait(const std::shared_ptr<Task>& task);
    // Whether begun work has run, without waiting for it.
    static bool Done(const std::shared_ptr<Task>& task);
    // Helper threads beside the calling one (0: every part runs on the calling thread). KOTRIL_WORKERS sets
    // it; by default one less than the processor's cores, at most seven.
    static int Count();
    // Another number of helpers (tests run the same drawing with none and with some); joins the old ones.
    static void Use(int count);
    // Milliseconds the calling thread has waited for helpers to finish their parts since the start. Clocks of
    // the main thread's own processor time add it, so work moved to helpers still counts in its frame.
    static double WaitedMs();
};
