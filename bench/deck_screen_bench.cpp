// The deck screen with a 1,000-card collection, headless at 1/60 s. Goals: one filter press (sort, park,
// refill) under 5 ms; one one-row scroll step under 2 ms; an idle frame under 2 ms; after 1,000 scroll
// steps back and forth at most maxVisibleItems card objects plus the slots' copies, and under 5 MB more
// resident memory.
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
constexpr float kStride = 2.5f;

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// One deck screen for the whole program: building 1,000 items takes 1,000 frames.
struct Screen {
    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_DeckController* deck = nullptr;
    UIScrollableArea* area = nullptr;
    bool displayOpen = false;

    Screen() {
        Log::SetEcho(false);
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = true;
        driver = std::make_unique<HeadlessDriver>(
            [this] { SceneManager::Register("DeckBench", [this] { Build(); }); });
        // Drawn offscreen at 1280 x 720, as a player sees it.
        displayOpen = PlatformRuntime::OpenDisplay(true, 1280, 720);
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        DontDestroyOnLoad(texts->GetGameObject());
        DontDestroyOnLoad(
            GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>()->GetGameObject());
        DontDestroyOnLoad(GameObject::Create("Input")->AddComponent<Util_Controller>()->GetGameObject());
        auto* game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        game->Player()->Deck().CreateDeck(CardLines(kCards));
        driver->Boot("DeckBench");
        (void)driver->RunUntil([this] { return deck && deck->_filter != KOTRIL_DeckController::kNone; }, 60);
        driver->Step(60);
    }

    void Build() {
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 5;
        auto* list = GameObject::Create("List");
        list->transform.SetLocalPosition({-8, -2, 0});
        auto* back = GameObject::Create("Background", list);
        back->AddComponent<BoxCollider>()->size = {16, 4, 0};
        auto* content = GameObject::Create("Content", list);
        area = list->AddComponent<UIScrollableArea>();
        area->backgroundUIItem = back->AddComponent<TouchItem>();
        area->contentContainer = content;
        area->scrollAxes = UIScrollableArea::Axes::XAxis;
        area->visibleAreaLength = 16;
        deck = GameObject::Create("Deck")->AddComponent<KOTRIL_DeckController>();
        deck->_deckManagement = true;
        deck->_scrollableArea = area;
        deck->_templateItem = Template("Row", [](GameObject* parent) {
            auto* row = GameObject::Create("Row", parent);
            auto* layout = row->AddComponent<LayoutItem>();
            layout->boundsMin = {0, -1, 0};
            layout->boundsMax = {kStride, 1, 0};
            return row;
        });
        deck->_templateAnimalCard = KOTRIL_CardViewTemplates::Animal();
        deck->_templateSpecialCard = KOTRIL_CardViewTemplates::Special();
        deck->_templateBlackCard = KOTRIL_CardViewTemplates::Black();
    }

    void ScrollTo(int p) {
        const float range = area->ContentLength() - area->VisibleAreaLength();
        area->Value(range > 0 ? static_cast<float>(p) * kStride / range : 0);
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
    if (!s.displayOpen) return state.SkipWithError("no offscreen surface");
    bool exp = true;
    TimeFrames(state, s.driver->StepSeconds(), [&] {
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
    if (!s.displayOpen) return state.SkipWithError("no offscreen surface");
    s.deck->FilterByAll();
    s.driver->Step(1);
    int p = 0, direction = 1;
    TimeFrames(state, s.driver->StepSeconds(), [&] {
        p += direction;
        if (p >= 40 || p <= 0) direction = -direction;
        s.ScrollTo(p);
    });
}
BENCHMARK(ScrollOneRow)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
    Screen& s = TheScreen();
    if (!s.displayOpen) return state.SkipWithError("no offscreen surface");
    TimeFrames(state, s.driver->StepSeconds());
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMillisecond);

// Not a timing: the live card objects and the resident growth after 1,000 one-row steps back and forth.
void ThousandScrollStepsLeaveNoCards(benchmark::State& state) {
    Screen& s = TheScreen();
    s.deck->FilterByAll();
    s.driver->Step(30);
    const long before = ResidentBytes();
    for (auto _ : state) {
        int p = 0, direction = 1;
        for (int step = 0; step < 1000; ++step) {
            p += direction;
            if (p >= 100 || p <= 0) direction = -direction;
            s.ScrollTo(p);
            s.driver->Step(1);
        }
    }
    s.driver->Step(30);
    state.counters["live_cards"] = Screen::LiveCards();
    state.counters["max_visible_items"] = s.deck->_window.maxVisibleItems;
    state.counters["rss_growth_MB"] = static_cast<double>(ResidentBytes() - before) / (1024.0 * 1024.0);
}
BENCHMARK(ThousandScrollStepsLeaveNoCards)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
