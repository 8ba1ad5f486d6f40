// The match screen from a clash on, nine cards a side, the banner and the HUD up, as time goes on (the
// clash played out, the next rounds): update and draw offscreen at 1280 x 720. Goals: under 2 ms a frame
// at the median, under 4 ms at the 99th percentile. Also prints the frames the match takes from its first
// state to the end of the loading (state 14): the card skins are built one after another, so this is a
// regression guard without a goal.
#include <benchmark/benchmark.h>

#include <string>

#include "battle/game_arcade.h"
#include "battle/game_scene.h"
#include "bench/bench_setup.h"
#include "bench/frame_split.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"
#include "server/server_callback.h"

namespace {

constexpr float kStep = 1.0f / 60;

// Frames until the match is in state s or the budget runs out; -1 when it does.
int RunTo(const Ref<KOTRIL_GameArcade>& arcade, KOTRIL_GameArcade::State s, int budget) {
    for (int frames = 0; frames < budget; ++frames) {
        if (!arcade) return -1;
        if (arcade->_state == s) return frames;
        Engine::Frame(kStep);
    }
    return -1;
}

// A match scene with no server behind it: the test feeds the replies through the hub.
Ref<KOTRIL_GameArcade> StartMatch(int& framesToLoaded) {
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt("_tutorial5", 1);
    KOTRIL_GameData::OFFLINE = true;
    MakeMatchKeptObjects();
    Engine::Frame(kStep);

    Ref<KOTRIL_GameArcade> arcade;
    {
        BuildScope build;
        arcade = GameScene::Build(false);
    }
    using S = KOTRIL_GameArcade::State;
    int frames = RunTo(arcade, S::kGetIdOpponent, 600);
    KOTRIL_ServerCallback::OnGameGetInfoBattle.Raise(-1, "Ann", -2, "Bob");
    KOTRIL_ServerCallback::OnGameBattleDownloadedPlayerCards.Raise(MatchSide(1, 9, kClashDeck));
    KOTRIL_ServerCallback::OnGameBattleDownloadedOpponentCards.Raise(MatchSide(11, 7, kClashDeck));
    const int rest = RunTo(arcade, S::kWaitingLoading, 60 * 60);
    framesToLoaded = frames < 0 || rest < 0 ? -1 : frames + rest;
    return arcade;
}

// Built once for the whole program: the loading draws about 700 frames, which no timed frame should replay.
struct Clash {
    bool ready = false;
    int framesToLoaded = -1;
    Ref<KOTRIL_GameArcade> arcade;

    Clash() {
        Engine::Reset();
        if (!PlatformRuntime::OpenDisplay(true, 1280, 720)) return;
        arcade = StartMatch(framesToLoaded);
        ready = framesToLoaded >= 0 &&
                RunTo(arcade, KOTRIL_GameArcade::State::kActionWaitingAttack, 60 * 60) >= 0;
    }
};

void BM_MatchFrameDuringClash(benchmark::State& state) {
    static Clash clash;
    if (!clash.ready) {
        state.SkipWithError("no offscreen surface, or the match did not reach the clash");
        return;
    }
    // Ten seconds from the clash on, every frame updated and drawn once (through the draw hook).
    TimeFrames(state, kStep);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames_to_loaded"] = clash.framesToLoaded;
}
BENCHMARK(BM_MatchFrameDuringClash)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
