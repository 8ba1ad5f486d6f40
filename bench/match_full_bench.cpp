// A whole offline match, headless at 1/60 s as `kotril --headless` runs it: from loading "FakeGame" to
// "FakeMainMenu", five animals, two specials and two black cards a side, with the end of the match
// (experience, counters, prize, coins, black-card uses, exit overlay). Goal: under 8 s wall.
// Prints the frames, the simulated seconds and the wall time of each run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/boot_scenes.h"
#include "battle/game_arcade.h"
#include "battle/game_scene.h"
#include "core/game_data.h"
#include "core/game_properties.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/storage/player_prefs.h"
#include "server/server_callback.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kBudgetFrames = 60 * 600;

// One side: five animals, two specials, a Forza and a Double card, ids from `first`.
std::string Side(int first, int power) {
    std::string text;
    const std::string p = std::to_string(power);
    for (int i = 0; i < 5; ++i)
        text += "@" + std::to_string(first + i) + "@m@4001@l@bear@bg_land@" + p + "@" + p +
                "@1@1@1@1@20@16@0@0@0@1\n";
    const char* extras[] = {"@s@4525@l1@sp_land@bg_special@0@0@1@1@1@1@0@0@0@0@0@1",
                            "@s@4526@a1@sp_amphibia@bg_special@0@0@1@1@1@1@0@0@0@0@0@1",
                            "@b@4202@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1",
                            "@b@4203@bkdb@bk_double@bg_black@0@0@1@1@1@1@0@0@0@2@2@1"};
    for (int i = 0; i < 4; ++i) text += "@" + std::to_string(first + 5 + i) + extras[i] + "\n";
    return text;
}

// Answers the match's three questions through the hub, as the offline server access would.
class OfflineReplies : public Component {
public:
    void OnEnable() override { DontDestroyOnLoad(GetGameObject()); }
    void Update() override {
        auto* arcade = GameObject::FindObjectOfType<KOTRIL_GameArcade>();
        if (!arcade || arcade->GetState() != KOTRIL_GameArcade::State::kGetIdOpponent || _answered == arcade)
            return;
        _answered = arcade;
        KOTRIL_ServerCallback::OnGameGetInfoBattle.Raise(-1, "Ann", -2, "Bob");
        KOTRIL_ServerCallback::OnGameBattleDownloadedPlayerCards.Raise(Side(1, 11));
        KOTRIL_ServerCallback::OnGameBattleDownloadedOpponentCards.Raise(Side(11, 9));
    }

private:
    const void* _answered = nullptr;
};

void BM_WholeOfflineMatch(benchmark::State& state) {
    long frames = 0;
    double wallSeconds = 0;
    bool reached = true;
    for (auto _ : state) {
        Engine::Reset();
        ClassEvents::ResetAll();
        PlayerPrefs::UseMemoryStore();
        for (const char* flag : {"_tutorial5", "_tutorial6", "_tutorial7", "_tutorialCoins"})
            PlayerPrefs::SetInt(flag, 1);
        Random::Seed(11);
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = true;
        BootScenes::Register(true, false);
        GameScene::Register();
        GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>();
        GameObject::Create("Texts")->AddComponent<Util_Texts>();
        GameObject::Create("AudioManager")->AddComponent<Util_AudioManager>()->_sounds =
            Util_AudioManager::BuiltInSounds();
        GameObject::Create("MusicManager")->AddComponent<KOTRIL_MusicManager>();
        GameObject::Create("Replies")->AddComponent<OfflineReplies>();
        Engine::Frame(kStep);

        const auto started = std::chrono::steady_clock::now();
        SceneManager::LoadScene("FakeGame");
        long n = 0;
        for (; n < kBudgetFrames && SceneManager::CurrentScene() != "FakeMainMenu"; ++n) Engine::Frame(kStep);
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        frames = n;
        reached = reached && SceneManager::CurrentScene() == "FakeMainMenu";
        state.SetIterationTime(wallSeconds);
    }
    Engine::Reset();
    ClassEvents::ResetAll();
    if (!reached) {
        state.SkipWithError("the match did not reach FakeMainMenu");
        return;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["simulated_s"] = frames * kStep;
    std::printf(
        "whole offline match FakeGame -> FakeMainMenu: %ld frames, %.1f s simulated, %.2f s wall "
        "(goal < 8 s wall)\n",
        frames, frames * kStep, wallSeconds);
}
BENCHMARK(BM_WholeOfflineMatch)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
