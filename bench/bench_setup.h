#pragma once
// Setup shared by the screen benchmarks: card records, the hall's usable test and a screen of the app
// started by name, offline and headless, drawn offscreen (or in a real window) at 1280 x 720 from a fresh
// store and data folder.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "battle/game_arcade.h"
#include "battle/game_scene.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/texts.h"
#include "hall/main_menu_buttons.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"
#include "server/server_callback.h"

// The record line of card `id`: ten kinds in turn, powers and levels spread.
inline std::string CardLine(int id) {
    const char* families[] = {"m", "f", "m", "f", "m", "f", "m", "s", "b", "m"};
    const char* types[] = {"l", "w", "a", "f", "i", "p", "l", "l1", "bkvn", "w"};
    const int k = id % 10;
    const int power = 10 + (id * 37) % 90;
    return "@" + std::to_string(id) + "@" + families[k] + "@4001@" + types[k] + "@bear@bg_land@" +
           std::to_string(power) + "@" + std::to_string(power) + "@" + std::to_string(1 + id % 99) +
           "@1@1.2@1.5@0@0@0@2@0@1";
}

inline std::string CardLines(int cards) {
    std::string lines;
    for (int i = 1; i <= cards; ++i) lines += CardLine(i) + "\n";
    return lines;
}

// The hall's bar is enabled with the figures standing.
inline bool HallUsable() {
    Ref<KOTRIL_MainMenuController> hall = KOTRIL_MainMenuController::Instance();
    if (!hall || hall->_avatars.empty()) return false;
    KOTRIL_MainMenuButtons* bar = hall->_buttonsScripts.Get();
    return bar && bar->Enable();
}

// Steps until the hall is usable, tapping away the daily dialog (offered once per run) as a player would;
// the frames taken, or -1 when it did not come within maxFrames.
inline int RunToUsableHall(HeadlessDriver& driver, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        driver.Step();
        // The daily dialog ends through its close control only.
        if (Ref<KOTRIL_MainMenuController> hall = KOTRIL_MainMenuController::Instance()) {
            GameObject* close = hall->_dailyObject ? hall->_dailyObject->Find("Close") : nullptr;
            if (close && close->ActiveInHierarchy()) {
                HeadlessInput::PressOn(close);
                driver.Step();
                HeadlessInput::ReleaseOn(close);
            }
        }
        if (HallUsable()) return frame + 1;
    }
    return -1;
}

// The cards of one side of a match: what follows each animal's powers, and the four other cards.
struct MatchDeck {
    const char* animalTail;
    const char* extras[4];
};
// Five animals, two specials, a Forza and a Double card.
inline constexpr MatchDeck kFullMatchDeck{"@1@1@1@1@20@16@0@0@0@1",
                                          {"@s@4525@l1@sp_land@bg_special@0@0@1@1@1@1@0@0@0@0@0@1",
                                           "@s@4526@a1@sp_amphibia@bg_special@0@0@1@1@1@1@0@0@0@0@0@1",
                                           "@b@4202@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1",
                                           "@b@4203@bkdb@bk_double@bg_black@0@0@1@1@1@1@0@0@0@2@2@1"}};
// Five animals, two specials, a Caos and a Forza card.
inline constexpr MatchDeck kClashDeck{"@1@1@1@1@0@0@0@0@0@1",
                                      {"@s@4525@l1@sp_land@bg_special@0@0@1@1@1@1@0@0@0@0@0@1",
                                       "@s@4526@a1@sp_amphibia@bg_special@0@0@1@1@1@1@0@0@0@0@0@1",
                                       "@b@4201@bkcs@bk_caos@bg_black@0@0@1@1@1@1@0@0@0@3@3@1",
                                       "@b@4202@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1"}};

// One side's nine cards, ids from `first`.
inline std::string MatchSide(int first, int power, const MatchDeck& deck = kFullMatchDeck) {
    std::string text;
    const std::string p = std::to_string(power);
    for (int i = 0; i < 5; ++i)
        text += "@" + std::to_string(first + i) + "@m@4001@l@bear@bg_land@" + p + "@" + p + deck.animalTail +
                "\n";
    for (int i = 0; i < 4; ++i) text += "@" + std::to_string(first + 5 + i) + deck.extras[i] + "\n";
    return text;
}

// The objects a match scene expects to find kept: game state, tuning, texts, sound and music.
inline void MakeMatchKeptObjects() {
    GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>();
    GameObject::Create("Texts")->AddComponent<Util_Texts>();
    GameObject::Create("AudioManager")->AddComponent<Util_AudioManager>()->_sounds =
        Util_AudioManager::BuiltInSounds();
    GameObject::Create("MusicManager")->AddComponent<KOTRIL_MusicManager>();
}

// Answers a match's three questions through the hub, as the offline server access would.
class OfflineMatchReplies : public Component {
public:
    void OnEnable() override { DontDestroyOnLoad(GetGameObject()); }
    void Update() override {
        // The match answered is held, so its frames search nothing; a new match is looked for.
        if (_answered) return;
        if (!_arcade) _arcade = GameObject::FindObjectOfType<KOTRIL_GameArcade>();
        KOTRIL_GameArcade* arcade = _arcade.Get();
        if (!arcade || arcade->GetState() != KOTRIL_GameArcade::State::kGetIdOpponent) return;
        _answered = _arcade;
        KOTRIL_ServerCallback::OnGameGetInfoBattle.Raise(-1, "Ann", -2, "Bob");
        KOTRIL_ServerCallback::OnGameBattleDownloadedPlayerCards.Raise(MatchSide(1, 11));
        KOTRIL_ServerCallback::OnGameBattleDownloadedOpponentCards.Raise(MatchSide(11, 9));
    }

private:
    Ref<KOTRIL_GameArcade> _arcade, _answered;
};

// A fresh engine ready to load "FakeGame" as `kotril --headless` runs a match: five animals, two specials and
// two black cards a side, the questions answered through the hub, the match's tutorials seen.
inline void PrepareOfflineMatch() {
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
    MakeMatchKeptObjects();
    GameObject::Create("Replies")->AddComponent<OfflineMatchReplies>();
}

// After PrepareOfflineMatch: loads "FakeGame" and plays the match at 1/60 s until it is in `state`; false
// when it is not within ten minutes of play.
inline bool PlayOfflineMatchTo(KOTRIL_GameArcade::State state) {
    Engine::Frame(1.0f / 60);
    SceneManager::LoadScene("FakeGame");
    for (int frame = 0; frame < 60 * 600; ++frame) {
        Engine::Frame(1.0f / 60);
        auto* arcade = GameObject::FindObjectOfType<KOTRIL_GameArcade>();
        if (arcade && arcade->GetState() == state) return true;
    }
    return false;
}

// One screen of the app for one benchmark: built before the timing, torn down with the display after it.
class AppScreen {
public:
    // `prepare` runs once the kept objects exist, before the scene is built (stored flags, the deck).
    template <class Prepare>
    AppScreen(const std::string& scene, Prepare prepare, bool window = false) {
        Log::SetEcho(false);
        char tmpl[] = "/tmp/kotril-screen-bench-XXXXXX";
        if (mkdtemp(tmpl)) _folder = tmpl;
        if (!_folder.empty()) DataFolder::SetRoot(_folder);
        PlayerPrefs::UseMemoryStore();
        PlayerPrefs::DeleteAll();
        ClassEvents::ResetAll();
        KOTRIL_MainMenuController::ResetStaticsForTests();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::OFFLINE = true;
        Random::Seed(7);
        Engine::SetHeadless(!window);
        _driver = std::make_unique<HeadlessDriver>(RegisterScenes);
        _open = PlatformRuntime::OpenDisplay(!window, 1280, 720);
        BootScenes::PrepareStartAt(scene, false);
        prepare();
        _booted = _open && _driver->Boot(scene);
    }
    ~AppScreen() {
        _driver.reset();  // the engine's objects go while the display is still there
        if (_open) PlatformRuntime::CloseDisplay();
        ClassEvents::ResetAll();
        if (!_folder.empty()) std::filesystem::remove_all(_folder);
    }
    AppScreen(const AppScreen&) = delete;
    AppScreen& operator=(const AppScreen&) = delete;

    bool Booted() const { return _booted; }
    HeadlessDriver& Driver() { return *_driver; }

private:
    std::unique_ptr<HeadlessDriver> _driver;
    std::string _folder;
    bool _open = false;
    bool _booted = false;
};
