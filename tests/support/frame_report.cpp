// The road frame-time report. With KOTRIL_FRAME_REPORT set, every test runs with drawing on (a fresh
// 1280 x 720 offscreen surface and no picture kept from an earlier test, as a new run of the program) and
// prints, for each screen it passed, in milliseconds: the frame that built it, its first frame, the
// median, the 99th percentile and the worst of all its frames, and how many took over 8 ms. After the
// last test the same over every test. A frame is timed from its first input hook to its frame-end hooks
// in the main thread's processor time, so a machine busy with other work does not stretch it. Run it on
// the Release build, e.g.
//   KOTRIL_FRAME_REPORT=1 build/release-test/tests/kotril_tests --gtest_filter='*Road*:*Run.*'
// A value other than 1 is a file the report is appended to as well. KOTRIL_FRAME_REPORT_OVER=ms lists every
// frame longer than that with its start and end on the monotonic clock, to cut a recording of
// `perf record -k CLOCK_MONOTONIC` to it (`perf report --time start,end`).
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/workers.h"
#include "platform/render/emoji_font.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite_art.h"
#include "platform/toolkit/platform_runtime.h"

namespace {

struct ScreenFrames {
    std::vector<double> all;
    double load = 0;   // the worst frame whose end built the screen
    double first = 0;  // the worst first frame the screen ran
    int visits = 0;
};

using Report = std::map<std::string, ScreenFrames>;

// The main thread's processor time, and the time it waited for helper threads to finish their parts.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6 + Workers::WaitedMs();
}

double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t at =
        std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    return v[at];
}

std::string Table(const std::string& title, const Report& report) {
    std::string out = title + "\n";
    char line[256];
    std::snprintf(line, sizeof line, "  %-24s %7s %7s %7s %7s %7s %7s %6s\n", "screen", "frames", "load",
                  "first", "median", "p99", "worst", "over8");
    out += line;
    for (const auto& [scene, f] : report) {
        const long over = std::count_if(f.all.begin(), f.all.end(), [](double ms) { return ms > 8; });
        std::snprintf(line, sizeof line, "  %-24s %7zu %7.2f %7.2f %7.2f %7.2f %7.2f %6ld\n",
                      scene.empty() ? "(none)" : scene.c_str(), f.all.size(), f.load, f.first,
                      Percentile(f.all, 0.5), Percentile(f.all, 0.99),
                      f.all.empty() ? 0 : *std::max_element(f.all.begin(), f.all.end()), over);
        out += line;
    }
    return out;
}

class FrameReport : public ::testing::EmptyTestEventListener {
public:
    FrameReport(std::string file, double overMs) : _file(std::move(file)), _overMs(overMs) {
        // Added before the platform's own hooks, so these run first in their frame points.
        Engine::AddHook(FrameHook::kInput, [this] {
            _atStart = SceneManager::CurrentScene();
            _startMs = ThreadMs();
            _startClock = MonotonicSeconds();
        });
        Engine::AddHook(FrameHook::kFrameEnd, [this] { Record(); });
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        _test.clear();
        _visit = nullptr;
        _opened = PlatformRuntime::OpenDisplay(true, 1280, 720);
        // A new run of the program: nothing painted or drawn from the font yet.
        SpriteArt::Clear();
        EmojiFont::UsePath(EmojiFont::kDefaultPath);
        _active = true;
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        _active = false;
        if (_opened) PlatformRuntime::CloseDisplay();
        if (_test.empty()) return;
        Print(Table(std::string(info.test_suite_name()) + "." + info.name() + " (ms)", _test));
        for (const auto& [scene, f] : _test) {
            ScreenFrames& all = _all[scene];
            all.all.insert(all.all.end(), f.all.begin(), f.all.end());
            all.load = std::max(all.load, f.load);
            all.first = std::max(all.first, f.first);
            all.visits += f.visits;
        }
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        if (!_all.empty()) Print(Table("Every test (ms)", _all));
    }

private:
    void Record() {
        if (!_active) return;
        const double ms = ThreadMs() - _startMs;
        const std::string& scene = SceneManager::CurrentScene();
        ScreenFrames& f = _test[scene];
        f.all.push_back(ms);
        // 0: the frame that built the screen; 1: its first frame.
        _frameOfVisit = scene != _atStart ? 0 : _visit != &f ? 1 : _frameOfVisit + 1;
        if (_overMs > 0 && ms > _overMs) {
            char line[200];
            std::snprintf(line, sizeof line, "  slow frame %s %.2f ms, frame %d of the visit, at %.6f,%.6f\n",
                          scene.c_str(), ms, _frameOfVisit, _startClock, MonotonicSeconds());
            Print(line);
        }
        if (scene != _atStart) {
            // This frame's end built the screen.
            f.load = std::max(f.load, ms);
            ++f.visits;
            _visit = &f;
            _firstPending = true;
            return;
        }
        if (_visit != &f) {
            // Entered between frames (a test's boot): this is its first frame.
            ++f.visits;
            _visit = &f;
            _firstPending = true;
        }
        if (_firstPending) {
            f.first = std::max(f.first, ms);
            _firstPending = false;
        }
    }

    void Print(const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        if (_file.empty()) return;
        if (FILE* out = std::fopen(_file.c_str(), "a")) {
            std::fputs(text.c_str(), out);
            std::fclose(out);
        }
    }

    std::string _file;
    double _overMs = 0;
    double _startClock = 0;
    std::string _atStart;
    double _startMs = 0;
    Report _test, _all;
    ScreenFrames* _visit = nullptr;
    bool _firstPending = false;
    int _frameOfVisit = 0;
    bool _active = false;
    bool _opened = false;
};

struct Install {
    Install() {
        const char* value = std::getenv("KOTRIL_FRAME_REPORT");
        if (!value || !*value) return;
        const std::string file = std::string(value) == "1" ? "" : value;
        const char* over = std::getenv("KOTRIL_FRAME_REPORT_OVER");
        ::testing::UnitTest::GetInstance()->listeners().Append(
            new FrameReport(file, over ? std::atof(over) : 0));
    }
};
[[maybe_unused]] const Install kInstall;

}  // namespace
