// The collection screen of the app ("MainMenuDeckManagement") with 1,000 cards, headless at 1/60 s and
// drawn offscreen at 1280 x 720. Goals: one filter press (sort, park, refill) under 5 ms; one one-row
// scroll step under 2 ms; an idle frame under 2 ms; after 1,000 scroll steps back and forth at most
// maxVisibleItems card objects plus the slots' copies, and under 5 MB more resident memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_setup.h"
#include "bench/frame_split.h"
#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "deck/deck_controller.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/render/camera.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/layout_item.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/touch_item.h"

namespace {

constexpr int kCards = 1000;

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The app's collection screen for the whole program, its 1,000 cards' items built and settled.
struct Screen {
    std::unique_ptr<AppScreen> app;
    KOTRIL_DeckController* deck = nullptr;
    UIScrollableArea* area = nullptr;
    bool displayOpen = false;

    Screen() {
        app = std::make_unique<AppScreen>("MainMenuDeckManagement", [] {
            for (const char* flag : {"_tutorial3", "_tutorial4slots"}) PlayerPrefs::SetInt(flag, 1);
            if (auto* game = GameObject::FindObjectOfType<KOTRIL_GameData>(true))
                game->Player()->Deck().CreateDeck(CardLines(kCards));
        });
        if (!app->Booted()) return;
        HeadlessDriver& driver = app->Driver();
        (void)driver.RunUntil(
            [this] {
                deck = GameObject::FindObjectOfType<KOTRIL_DeckController>();
                return deck && deck->_filter != KOTRIL_DeckController::kNone;
            },
            60);
        driver.RunFor(20);  // every card's item built and settled
        area = deck ? deck->_scrollableArea.Get() : nullptr;
        displayOpen = area != nullptr && SceneManager::CurrentScene() == "MainMenuDeckManagement";
    }

    HeadlessDriver& Driver() { return app->Driver(); }

    void ScrollTo(int p) {
        const float range = area->ContentLength() - area->VisibleAreaLength();
        area->Value(range > 0 ? static_cast<float>(p) * deck->itemStride / range : 0);
    }

    static int LiveCards() {
        int n = 0;
        for (GameObject* root : GameObject::Roots())
            root->Visit([&n](GameObject* g) {
                n += g->GetComponent<KOTRIL_CardEntity>() ? 1 : 0;
                return true;
            });
        return n;
    }
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

// The press and the frame that answers it (the refill, the destroyed rows and cards, the draw).
void FilterPress(benchmark::State& state) {
    Screen& s = TheScreen();
    if (!s.displayOpen) return state.SkipWithError("no offscreen surface, or the screen did not come");
    bool exp = true;
    TimeFrames(state, s.Driver().StepSeconds(), [&] {
        if (exp)
            s.deck->FilterByExp();
        else
            s.deck->FilterByAll();
        exp = !exp;
    });
    state.counters["items"] = static_cast<double>(s.deck->_allItems.size());
}
BENCHMARK(FilterPress)->Unit(benchmark::kMillisecond);

void ScrollOneRow(benchmark::State& state) {
    Screen& s = TheScreen();
    if (!s.displayOpen) return state.SkipWithError("no offscreen surface, or the screen did not come");
    s.deck->FilterByAll();
    s.Driver().Step(1);
    int p = 0, direction = 1;
    TimeFrames(state, s.Driver().StepSeconds(), [&] {
        p += direction;
        if (p >= 40 || p <= 0) direction = -direction;
        s.ScrollTo(p);
    });
}
BENCHMARK(ScrollOneRow)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
    Screen& s = TheScreen();
    if (!s.displayOpen) return state.SkipWithError("no offscreen surface, or the screen did not come");
    TimeFrames(state, s.Driver().StepSeconds());
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMillisecond);

// Not a timing: the live card objects and the resident growth after 1,000 one-row steps back and forth.
void ThousandScrollStepsLeaveNoCards(benchmark::State& state) {
    Screen& s = TheScreen();
    if (!s.displayOpen) return state.SkipWithError("no offscreen surface, or the screen did not come");
    s.deck->FilterByAll();
    s.Driver().Step(30);
    const long before = ResidentBytes();
    for (auto _ : state) {
        int p = 0, direction = 1;
        for (int step = 0; step < 1000; ++step) {
            p += direction;
            if (p >= 100 || p <= 0) direction = -direction;
            s.ScrollTo(p);
            s.Driver().Step(1);
        }
    }
    s.Driver().Step(30);
    state.counters["live_cards"] = Screen::LiveCards();
    state.counters["max_visible_items"] = s.deck->_window.maxVisibleItems;
    state.counters["rss_growth_MB"] = static_cast<double>(ResidentBytes() - before) / (1024.0 * 1024.0);
}
BENCHMARK(ThousandScrollStepsLeaveNoCards)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
