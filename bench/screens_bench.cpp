// Drawn frames of the app's screens on their busiest states, offline and headless at 1/60 s, drawn
// offscreen at 1280 x 720, each printing update and draw apart: the hall as a new player first meets it,
// the account forms over the hall (first menu, login dialog, register form), the deck screen and the
// collection with 1,000 cards, the match result, the end-of-match card zoom and the arena. Each state is
// built once, before its timing, and its frames are timed with time passing. Goals: under 2 ms a frame at
// the median, under 4 ms at the 99th percentile.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "battle/game_arcade.h"
#include "bench/bench_setup.h"
#include "bench/frame_split.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "platform/engine/scene_manager.h"

namespace {

constexpr int kFrames = 300;

// The timed frames with a note of what was on screen; an error when the state never came.
void TimeScreen(benchmark::State& state, AppScreen& screen, bool reached, float dt) {
    if (!screen.Booted()) return state.SkipWithError("no offscreen surface, or the scene did not start");
    if (!reached) return state.SkipWithError("the screen never reached the state timed");
    TimeFrames(state, dt);
}

// A new player's first hall: no stored flags, so the hall opens its first overlay or the daily dialog.
void BM_HallFirstVisit(benchmark::State& state) {
    AppScreen screen(kFirstScene, [] {});
    Ref<KOTRIL_MainMenuController> hall;
    const bool reached =
        screen.Booted() &&
        screen.Driver().RunUntil(
            [&hall] {
                hall = KOTRIL_MainMenuController::Instance();
                return hall && ((hall->_tutorial && hall->_tutorial->GetGameObject()->ActiveInHierarchy()) ||
                                (hall->_dailyObject && hall->_dailyObject->ActiveInHierarchy()));
            },
            20);
    screen.Driver().Step(60);  // the overlay's entrance played
    TimeScreen(state, screen, reached, screen.Driver().StepSeconds());
    if (hall) {
        state.counters["tutorial"] = hall->_tutorial ? 1 : 0;
        state.counters["daily"] = hall->_dailyObject && hall->_dailyObject->ActiveInHierarchy() ? 1 : 0;
    }
}
BENCHMARK(BM_HallFirstVisit)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The account forms as an online player without a stored account meets them, over the hall.
void BM_AccountForm(benchmark::State& state) {
    AppScreen screen(kFirstScene, [] {
        PlayerPrefs::SetInt("_tutorial1", 1);  // past the first start
    });
    if (screen.Booted()) screen.Driver().RunFor(12);  // past the logos, the hall standing
    Ref<KOTRIL_MainMenuController> hall = KOTRIL_MainMenuController::Instance();
    bool reached = static_cast<bool>(hall);
    const auto savedConnect = KOTRIL_MainMenuController::IsConnect;
    KOTRIL_MainMenuController::IsConnect = [] { return true; };
    if (reached && hall) {
        switch (state.range(0)) {
            case 0:
                // The first menu is for players who must log on: offline skips it.
                KOTRIL_GameData::OFFLINE = false;
                hall->CreateMainMenu();
                KOTRIL_GameData::OFFLINE = true;
                reached = static_cast<bool>(hall->_mainMenu);
                break;
            case 1:
                hall->ShowDialogLogin();
                reached = static_cast<bool>(hall->_dialogLogin);
                break;
            default:
                hall->OnRegister();
                reached = hall->_formRegister && hall->_formRegister->ActiveInHierarchy();
                break;
        }
        screen.Driver().Step(60);
    }
    TimeScreen(state, screen, reached, screen.Driver().StepSeconds());
    KOTRIL_MainMenuController::IsConnect = savedConnect;
    state.SetLabel(state.range(0) == 0   ? "first menu"
                   : state.range(0) == 1 ? "login dialog"
                                         : "register form");
}
BENCHMARK(BM_AccountForm)->DenseRange(0, 2)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The deck screen (0) and the collection (1) on the player's 1,000 cards.
void BM_CardsScreen(benchmark::State& state) {
    const std::string scene = state.range(0) == 0 ? "MainMenuDeck" : "MainMenuDeckManagement";
    AppScreen screen(scene, [] {
        for (const char* flag : {"_tutorial3", "_tutorial4slots"}) PlayerPrefs::SetInt(flag, 1);
        if (auto* game = GameObject::FindObjectOfType<KOTRIL_GameData>(true))
            game->Player()->Deck().CreateDeck(CardLines(1000));
    });
    if (screen.Booted()) screen.Driver().RunFor(20);  // every card's item built (one a frame) and settled
    const bool reached = screen.Booted() && SceneManager::CurrentScene() == scene;
    TimeScreen(state, screen, reached, screen.Driver().StepSeconds());
    if (auto* game = GameObject::FindObjectOfType<KOTRIL_GameData>(true))
        state.counters["cards"] = game->Player()->Deck().Count();
    state.SetLabel(scene);
}
BENCHMARK(BM_CardsScreen)->DenseRange(0, 1)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void EndOfflineMatch() {
    Engine::Reset();
    ClassEvents::ResetAll();
    PlatformRuntime::CloseDisplay();
}

// The match's result panel, its entrance played, then its frames as time goes on.
void BM_MatchResult(benchmark::State& state) {
    if (!PlatformRuntime::OpenDisplay(true, 1280, 720)) return state.SkipWithError("no offscreen surface");
    PrepareOfflineMatch();
    const bool reached = PlayOfflineMatchTo(KOTRIL_GameArcade::State::kShowResult);
    for (int frame = 0; frame < 90; ++frame) Engine::Frame(1.0f / 60);  // the panel's entrance played
    if (reached)
        TimeFrames(state, 1.0f / 60);
    else
        state.SkipWithError("the match never reached its result");
    EndOfflineMatch();
}
BENCHMARK(BM_MatchResult)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The end of the match from the card chosen for the experience: it moves to the centre and zooms, takes its
// experience and goes back, frame by frame with time passing.
void BM_EndOfMatchZoom(benchmark::State& state) {
    if (!PlatformRuntime::OpenDisplay(true, 1280, 720)) return state.SkipWithError("no offscreen surface");
    PrepareOfflineMatch();
    const bool reached = PlayOfflineMatchTo(KOTRIL_GameArcade::State::kActionEndMatchChooseCard);
    if (reached)
        TimeFrames(state, 1.0f / 60);
    else
        state.SkipWithError("the match never reached its end");
    EndOfflineMatch();
}
BENCHMARK(BM_EndOfMatchZoom)->Iterations(240)->Unit(benchmark::kMillisecond);

// The arena with its eight masters standing.
void BM_Arena(benchmark::State& state) {
    AppScreen screen("DungeonArena", [] { KOTRIL_GameData::DUNGEONMODE = true; });
    if (screen.Booted()) screen.Driver().RunFor(6);
    const bool reached = screen.Booted() && SceneManager::CurrentScene() == "DungeonArena";
    TimeScreen(state, screen, reached, screen.Driver().StepSeconds());
    KOTRIL_GameData::DUNGEONMODE = false;
}
BENCHMARK(BM_Arena)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
