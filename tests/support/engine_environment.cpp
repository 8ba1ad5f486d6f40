// Every test starts from a clean engine, whatever ran before it in the same process: no objects (kept
// ones included), no class-level event handlers, the class-level state of the game as the program started,
// no queued input, an empty scene table, an empty data folder in a temporary directory of the run, an empty
// store of preferences in memory, the environment variables of the start, the system clock, a random
// source seeded from the test's name and no transfer running. So the suite passes in any order
// (--gtest_shuffle), and no test touches the user's own data. A fatal failure ends its test at once, also
// from inside a helper.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/bad_words.h"
#include "accounts/virtual_keyboard.h"
#include "battle/game_ui.h"
#include "core/game_loading.h"
#include "core/model/game_data.h"
#include "core/music_manager.h"
#include "core/player_feeding_timers.h"
#include "core/records/card_properties.h"
#include "core/records/deck.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/button_animation_state.h"
#include "foundation/config.h"
#include "foundation/controller.h"
#include "foundation/file.h"
#include "foundation/urls.h"
#include "foundation/xml.h"
#include "hall/administrator_message.h"
#include "hall/main_menu_controller.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_input.h"
#include "platform/input/input.h"
#include "platform/input/key_state.h"
#include "platform/net/http.h"
#include "platform/services/adverts.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/store.h"
#include "platform/services/web_page.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/touch_manager.h"
#include "server/notifications.h"
#include "server/server_ping.h"
#include "server/server_ping_www.h"
#include "server/update_message.h"
#include "shop/pieces/bazar_user_monay.h"
#include "shop/pieces/purchaser.h"

namespace {

// FNV-1a: the same test draws the same numbers in every order and every run.
std::uint32_t SeedOf(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// Values taken when the program starts, put back before every test.
class StartValues {
public:
    template <class T>
    void Keep(T& value) {
        _restores.push_back([&value, start = value] { value = start; });
    }
    void Restore() const {
        for (const auto& restore : _restores) restore();
    }

private:
    std::vector<std::function<void()>> _restores;
};

template <class Kind>
void KeepFeedingTimer(StartValues& v) {
    using Timer = KOTRIL_PlayerFeedingTimer<Kind>;
    v.Keep(Timer::_maxTimerToAlimentation);
    v.Keep(Timer::_timerToAlimentation);
    v.Keep(Timer::_rapTimerToAlimentation);
    v.Keep(Timer::_counterToAlimentation);
}

// The process environment as the program started (tests set the variables the game reads).
class StartEnvironment {
public:
    void Keep() {
        for (char** e = environ; *e; ++e) _vars.emplace_back(*e);
    }
    void Restore() const {
        std::vector<std::string> now;
        for (char** e = environ; *e; ++e) now.emplace_back(*e);
        for (const std::string& var : now)
            if (std::find(_vars.begin(), _vars.end(), var) == _vars.end())
                unsetenv(var.substr(0, var.find('=')).c_str());
        for (const std::string& var : _vars) {
            const auto eq = var.find('=');
            const std::string name = var.substr(0, eq), value = var.substr(eq + 1);
            const char* current = std::getenv(name.c_str());
            if (!current || value != current) setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    std::vector<std::string> _vars;  // "NAME=value"
};

// The game's class-level state that is not an event (events are cleared with ClassEvents).
void KeepGameState(StartValues& v) {
    using G = KOTRIL_GameData;
    v.Keep(G::userDeck);
    v.Keep(G::Logon);
    v.Keep(G::OFFLINE);
    v.Keep(G::FromOS);
    v.Keep(G::DUNGEONMODE);
    v.Keep(G::ARENAMODE);
    v.Keep(G::DUNGEONCHALLENGEWON);
    v.Keep(G::DUNGEONMASTERDEFEAT);
    v.Keep(G::DUNGEONARENAMASTERDEFEAT);
    v.Keep(G::DUNGEONARENARESET);
    v.Keep(G::DungeonCurrentEnemyID);
    v.Keep(G::DungeonArenaCurrentEnemy);
    v.Keep(KOTRIL_VirtualKeyboard::maxLength);
    v.Keep(KOTRIL_GameUI::_defaultPriorityValue);
    v.Keep(KOTRIL_MusicManager::kVolumeHall);
    v.Keep(KOTRIL_MusicManager::kVolumeBattle);
    v.Keep(KOTRIL_MusicManager::kVolumeCredits);
    v.Keep(KOTRIL_MusicManager::kVolumeTutorial);
    KeepFeedingTimer<KOTRIL_DrinkTimerKind>(v);
    KeepFeedingTimer<KOTRIL_EatTimerKind>(v);
    v.Keep(KOTRIL_DungeonMain::_lastRoomX);
    v.Keep(KOTRIL_DungeonMain::_lastRoomY);
    v.Keep(KOTRIL_DungeonMain::_showOnceTitle);
    v.Keep(KOTRIL_DungeonGameData::Done);
    v.Keep(KOTRIL_DungeonArena::_destroyMaster);
    v.Keep(KOTRIL_DungeonMenu::_lastMissionDifficulty);
    v.Keep(KOTRIL_DungeonMenu::_lastMissionMode);
    v.Keep(Util_ButtonAnimationState::_speedanimation);
    v.Keep(Util_Config::_useToolkit);
    v.Keep(KOTRIL_MainMenuController::_checkAlertMessage);
    v.Keep(KOTRIL_MainMenuController::_thereAreIncompatibleCard);
    v.Keep(KOTRIL_MainMenuController::_daily);
    // Tests swap these for functions that capture their fixture: a later test must never call those.
    v.Keep(KOTRIL_MainMenuController::IsConnect);
    v.Keep(KOTRIL_Deck::SaveSink);
    v.Keep(KOTRIL_DungeonGameData::Loader);
    v.Keep(KOTRIL_UpdateMessage::kDefaultLink);
    v.Keep(KOTRIL_PurchaserItems::_bagCoins500);
    v.Keep(KOTRIL_PurchaserItems::_bagCoins1500);
    v.Keep(KOTRIL_PurchaserItems::_bagCoins3000);
    v.Keep(KOTRIL_PurchaserItems::_bagCoins10000);
    v.Keep(KOTRIL_BazarUserMonay::_coins);
}

// What has a reset of its own.
void ResetGameState() {
    KOTRIL_GameData::ResetForTests();
    KOTRIL_BadWords::ResetForTests();
    KOTRIL_CardProperties::ResetIndexForTests();
    KOTRIL_DungeonMap::SetInstance(nullptr);
    KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
    KOTRIL_GameLoading::ResetForTests();
    KOTRIL_ServerPing::ResetForTests();
    KOTRIL_ServerPingWWW::ResetForTests();
    KOTRIL_Notifications::ResetForTests();
    KOTRIL_UpdateMessage::ResetForTests();
    KOTRIL_AdministratorMessage::ResetForTests();
    Util_Controller::ResetForTests();
    Util_File::UseTag("");
    Util_XML::ClearAllVariables();
    KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
}

// The platform's own test-facing state.
void ResetPlatformState() {
    SceneManager::ClearTable();
    ClassEvents::ResetAll();
    HeadlessInput::Clear();
    Input::Reset();
    KeyState::Reset();
    TouchManager::Reset();
    AudioMixer::Reset();
    Adverts::Reset();
    Analytics::Reset();
    Store::SetInstance(nullptr);
    Device::SetLanguageOverride("");
    Device::SetQuitHandler(nullptr);
    WebPage::SetHeadless(std::nullopt);
    WebPage::ClearOpened();
    // A transfer left running by an earlier test (held by something that outlives its objects) must not
    // land in this one.
    Http::Shutdown();
    Http::SetBaseUrl(Http::kDefaultBaseUrl);
    Http::SetTrustedCaFile("");
    Http::SetLimits(Http::kConnectTimeoutSeconds, Http::kNoProgressSeconds);
    Clock::UseSystem();
    Random::SetSource(nullptr);
}

class CleanEngine : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        char tmpl[] = "/tmp/kotril-tests-XXXXXX";
        if (mkdtemp(tmpl)) _dir = tmpl;
        KeepGameState(_start);
        _environment.Keep();
    }
    void OnTestStart(const ::testing::TestInfo& test) override {
        Clean();
        Random::Seed(SeedOf(std::string(test.test_suite_name()) + "." + test.name()));
        _inTest = true;
    }
    // A fatal failure ends the test wherever it is raised: an ASSERT in a helper would otherwise return
    // from the helper alone, and the test would run on into what it guarded.
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (_inTest && result.fatally_failed()) throw ::testing::AssertionException(result);
    }
    // What a test leaves behind is destroyed while its folder and store still stand.
    void OnTestEnd(const ::testing::TestInfo&) override {
        _inTest = false;
        Clean();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        PlayerPrefs::Close();
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }

private:
    void Clean() {
        // Objects first: their OnDestroy may still store files and preferences.
        Engine::Reset();
        Engine::SetHeadless(false);
        ResetPlatformState();
        _start.Restore();
        _environment.Restore();
        ResetGameState();
        std::error_code ec;
        if (!_dir.empty()) {
            std::filesystem::remove_all(_dir, ec);
            std::filesystem::create_directories(_dir, ec);
        }
        DataFolder::SetRoot(_dir);
        PlayerPrefs::UseMemoryStore();
    }

    std::filesystem::path _dir;
    StartValues _start;
    StartEnvironment _environment;
    bool _inTest = false;
};

[[maybe_unused]] const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanEngine);
    return true;
}();

}  // namespace
