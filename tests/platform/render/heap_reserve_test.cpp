// Memory new to the process costs a page fault for every 4 KB of its first touch. After the heap has grown,
// the ends of the next frames have a helper take memory ahead, so what the next screen takes is ready.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define KEEPS_A_RESERVE 1
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/engine/workers.h"
#include "platform/render/render_device.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

#ifdef KEEPS_A_RESERVE
long FaultsHere() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Blocks of 4 MB, touched and held, until the heap's end has moved: no free room that large is left.
std::vector<void*> GrowTheHeap(bool* grew) {
    std::vector<void*> held;
    void* const end = sbrk(0);
    while (!(*grew = sbrk(0) != end) && held.size() < 64) {
        auto* block = static_cast<volatile char*>(std::malloc(4u << 20));
        if (!block) break;
        for (std::size_t at = 0; at < (4u << 20); at += 4096) block[at] = 1;
        held.push_back(const_cast<char*>(block));
    }
    return held;
}

// Page faults of making two 4 MB pictures' worth of zeroed memory now (less than the reserve: a small
// allocation may take a corner of it first).
long FaultsOfEightMegabytes() {
    std::vector<std::vector<unsigned char>> rooms;
    rooms.reserve(2);
    const long before = FaultsHere();
    for (int i = 0; i < 2; ++i) rooms.emplace_back(4u << 20, 0);
    return FaultsHere() - before;
}
#endif

TEST(HeapReserve, AfterTheHeapGrewTheNextScreensMemoryIsReady) {
#ifndef KEEPS_A_RESERVE
    GTEST_SKIP() << "the reserve is kept by glibc's own heap";
#else
    const int helpers = Workers::Count();
    Workers::Use(2);
    ASSERT_TRUE(PlatformRuntime::OpenDisplay(true, 320, 180));
    const auto endFrames = [] {
        for (int frame = 0; frame < 4; ++frame) {
            RenderDevice::EndFrame();
            Workers::Use(2);  // joins the helpers once what they began has run
        }
    };
    for (const bool reserve : {false, true}) {
        SCOPED_TRACE(reserve ? "a frame ended after the heap grew" : "no frame ended");
        endFrames();  // what earlier frames began has run and been looked at
        bool grew = false;
        std::vector<void*> held = GrowTheHeap(&grew);
        if (!grew) {
            for (void* b : held) std::free(b);
            GTEST_SKIP() << "the heap does not grow at its end here";
        }
        if (reserve) endFrames();
        const long faults = FaultsOfEightMegabytes();
        if (reserve)
            EXPECT_LT(faults, 256) << "8 MB are 2,048 pages";
        else
            EXPECT_GT(faults, 1536) << "the heap had room: the case shows nothing";
        for (void* b : held) std::free(b);
    }
    PlatformRuntime::CloseDisplay();
    Workers::Use(helpers);
#endif
}

}  // namespace
