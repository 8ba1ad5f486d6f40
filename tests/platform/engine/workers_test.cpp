// Helper threads: every part of a split call runs once and is done when the call returns, work begun ahead
// is done when waited for, whichever thread ran it, and a change of helpers loses no work begun.
#include "platform/engine/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class WorkersTest : public ::testing::Test {
protected:
    void TearDown() override { Workers::Use(_before); }
    const int _before = Workers::Count();
};

TEST_F(WorkersTest, EveryPartRunsOnceAndIsDoneWhenTheCallReturns) {
    for (const int helpers : {0, 1, 5}) {
        SCOPED_TRACE(helpers);
        Workers::Use(helpers);
        for (const int parts : {0, 1, 2, 7, 64}) {
            for (int round = 0; round < 20; ++round) {
                std::vector<int> runs(static_cast<std::size_t>(parts));
                Workers::ForEach(parts, [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
                for (int i = 0; i < parts; ++i) ASSERT_EQ(runs[static_cast<std::size_t>(i)], 1) << parts;
            }
        }
    }
}

TEST_F(WorkersTest, SplitPartsRunOnTheHelpersSideBySide) {
    Workers::Use(3);
    // Four parts that each wait until all four have begun: they finish only if they run at once.
    std::atomic<int> begun{0};
    Workers::ForEach(4, [&](int) {
        ++begun;
        while (begun.load() < 4) std::this_thread::yield();
    });
    EXPECT_EQ(begun.load(), 4);
}

TEST_F(WorkersTest, WorkBegunAheadIsDoneWhenWaitedFor) {
    for (const int helpers : {0, 2}) {
        SCOPED_TRACE(helpers);
        Workers::Use(helpers);
        std::vector<int> results(40);
        std::vector<std::shared_ptr<Workers::Task>> tasks;
        for (int i = 0; i < 40; ++i)
            tasks.push_back(Workers::Begin([&results, i] { results[static_cast<std::size_t>(i)] = i * i; }));
        // Waited for out of order: some still queued (run here), some taken by a helper.
        for (int i = 39; i >= 0; --i) {
            Workers::Wait(tasks[static_cast<std::size_t>(i)]);
            EXPECT_EQ(results[static_cast<std::size_t>(i)], i * i);
        }
    }
}

TEST_F(WorkersTest, ChangingTheHelpersFinishesWorkBegun) {
    Workers::Use(1);
    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    // The one helper is held by the first task, so the others are still queued when the helpers change.
    auto first = Workers::Begin([&] {
        while (!release.load()) std::this_thread::yield();
        ++done;
    });
    std::vector<std::shared_ptr<Workers::Task>> queued;
    for (int i = 0; i < 5; ++i) queued.push_back(Workers::Begin([&] { ++done; }));
    std::thread let([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    Workers::Use(2);
    let.join();
    EXPECT_EQ(done.load(), 6);
    for (const auto& task : queued) Workers::Wait(task);
    Workers::Wait(first);
    EXPECT_EQ(done.load(), 6);
}

}  // namespace
