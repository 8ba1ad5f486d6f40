// A won arena match against kills: the match plays its master offline from a stored ladder, is won through
// its skip control, and the game is killed at a moment between the result and the arena showing the next
// master (each frame of the way back to the arena among them); started again on the same stored
// preferences, the arena offers the next master, the beaten one never again, and the win's coins are paid
// at most once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_table.h"
#include "battle/game_arcade.h"
#include "battle/match_end_rules.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/music_manager.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/audio_manager.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"
#include "support/dungeon_support.h"
#include "support/temp_dir.h"

namespace {

using Arena = KOTRIL_DungeonArena;
using State = KOTRIL_GameArcade::State;

constexpr int kPlayer = 7;
constexpr int kCoins = 100;

std::string StoredDeck() {
    std::string xml = "<result><deck><cards count=\"5\">";
    for (int i = 1; i <= 5; ++i)
        xml += "<card id=\"" + std::to_string(i) +
               "\" grender=\"f\" id_text=\"4502\" type=\"l\" animal_png=\"wolf\" background_png=\"bg_land\" "
               "attack=\"10\" defense=\"8\" exp=\"1\" multi_exppet=\"1\" multi_expadult=\"1.2\" "
               "multi_expevolved=\"1.5\" att_max=\"18\" def_max=\"14\" exp_progress=\"0\" "
               "feeding_count_bread=\"0\" feeding_count_water=\"0\" digital=\"1\"/>";
    return xml + "</cards></deck></result>";
}

class ArenaWinKill : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite")); }
    void TearDown() override {
        Drop();
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = false;
        KOTRIL_GameData::Logon = false;
        KOTRIL_DungeonGameData::Done = false;
        Util_File::UseTag("");
    }

    // The game as a start leaves it, offline: the kept services of a match, the player logged on with
    // the stored deck read, the built-in dungeon content.
    void Start() {
        KOTRIL_GameData::OFFLINE = true;
        KOTRIL_GameData::Logon = true;
        KOTRIL_DungeonGameData::Done = true;
        Random::Seed(31);
        BoardWorld world = MakeBoardWorld(kPlayer);
        driver = std::move(world.driver);
        game = world.game;
        const auto keep = [](Component* c) { DontDestroyOnLoad(c->GetGameObject()); };
        keep(GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>());
        keep(GameObject::Create("Texts")->AddComponent<Util_Texts>());
        auto* audio = GameObject::Create("AudioManager")->AddComponent<Util_AudioManager>();
        audio->_sounds = Util_AudioManager::BuiltInSounds();
        keep(audio);
        keep(GameObject::Create("MusicManager")->AddComponent<KOTRIL_MusicManager>());
        auto* dispatcher = GameObject::Create("ServerControl");
        control = dispatcher->AddComponent<KOTRIL_ServerControl>();
        dispatcher->AddComponent<KOTRIL_ServerCommands>();
        dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
        DontDestroyOnLoad(dispatcher);
        ASSERT_TRUE(driver->Boot("Start"));
        driver->Step(2);
        control->Deck_Load(std::to_string(kPlayer));
        ASSERT_TRUE(driver->RunUntil([this] { return control->IsDeckLoaded(); }, 3));
        Util_File::UseTag(std::to_string(kPlayer));
    }
    // Every object and every value held only in memory goes; the stored preferences keep what was saved.
    void Drop() {
        driver.reset();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::ARENAMODE = false;
        KOTRIL_GameData::DUNGEONMODE = false;
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = false;
        KOTRIL_GameData::DUNGEONARENARESET = false;
        KOTRIL_GameData::DungeonArenaCurrentEnemy.reset();
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        Arena::_destroyMaster = false;
    }
    void Kill() {
        Drop();
        ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite"));  // what was not committed is lost
        Start();
    }
    // A new player: the five cards of the stored deck, the match's overlays seen, some coins.
    static void FreshPlayer() {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("user_deck", StoredDeck());
        for (const char* seen : {"_tutorial5", "_tutorial6", "_tutorial7", "_tutorialCoins"})
            PlayerPrefs::SetInt(seen, 1);
        PlayerPrefs::SetInt("coins", kCoins);
        PlayerPrefs::Save();
    }

    static Arena* TheArena() { return GameObject::FindObjectOfType<Arena>(); }
    static KOTRIL_GameArcade* Match() { return GameObject::FindObjectOfType<KOTRIL_GameArcade>(); }
    static bool In(const char* scene) { return SceneManager::CurrentScene() == scene; }
    // The arena taking presses with master `m` up; entered from the board when it is not on its way.
    bool ArenaReady(int m) {
        if (!In("DungeonArena") && !In("FakeDungeonArena")) SceneManager::LoadScene("FakeDungeonArena");
        const std::string figure = "DungeonArena/Masters/Master" + std::to_string(m) + "/Master";
        return driver->RunUntil(
            [&] {
                Arena* arena = TheArena();
                return In("DungeonArena") && arena && arena->_buttonExit && arena->_buttonExit->Enabled() &&
                       driver->IsActive(figure);
            },
            20);
    }
    // The ladder as stored.
    static Arena::Ladder StoredLadder() {
        auto file = Util_File::OpenRead(Arena::kArenaFile, true, false);
        return file ? Arena::Ladder::Read(*file) : Arena::Ladder{};
    }
    // The current master challenged as its profile's Challenge leaves it, the five cards chosen, and the
    // match started; true once its skip control shows.
    bool Challenge() {
        TheArena()->ShowAvatarSkin();
        KOTRIL_GameData::ARENAMODE = true;
        PlayerPrefs::SetString("_dungeon_player_cards", "1@2@3@4@5");
        game->MatchCardsId("1@2@3@4@5");
        SceneManager::LoadScene("FakeGame");
        return driver->RunUntil([&] { return In("Game") && driver->IsActive("Game/SkipAndWin"); }, 30);
    }

    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_GameData* game = nullptr;
    KOTRIL_ServerControl* control = nullptr;

private:
    ScopedTempDir _dir{"arena-win-kill"};
};

// Where the kill comes: `frames` frames after a moment of the won match's end.
enum class After { kResult, kCoins, kExit };

struct KillPoint {
    After after;
    int frames;
};

std::string Name(const KillPoint& p) {
    const char* names[] = {"the result", "the coins", "the match's last state"};
    return std::to_string(p.frames) + " frames after " + names[static_cast<int>(p.after)];
}

TEST_F(ArenaWinKill, TheBeatenMasterStaysBeatenAndPaidOnceWhereverTheWayBackIsKilled) {
    // A run without a kill first: it finds the frames of the way back, from the match's last state to the
    // arena resolving the win, that the kills below then hit one by one.
    int leaves = -1, resolves = -1;
    std::vector<KillPoint> points;
    for (std::size_t run = 0; run == 0 || run <= points.size(); ++run) {
        const bool kill = run > 0;
        const KillPoint point = kill ? points[run - 1] : KillPoint{After::kExit, 0};
        SCOPED_TRACE(kill ? Name(point) : "no kill");
        FreshPlayer();
        Start();
        const int winCoins = static_cast<int>(
            KOTRIL_MatchEndRules::Coins(
                5, 0, false, false,
                KOTRIL_MatchEndRules::CoinTuning::From(KOTRIL_GameProperties::Instance().Get()))
                .value_or(0));
        ASSERT_GT(winCoins, 0);
        ASSERT_TRUE(ArenaReady(0));
        ASSERT_TRUE(Challenge());
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Game/SkipAndWin"));

        std::function<bool()> moment;
        switch (point.after) {
            case After::kResult:
                moment = [] { return Match() && Match()->GetState() >= State::kShowResult; };
                break;
            case After::kCoins:
                moment = [] { return PlayerPrefs::GetInt("coins", 0) > kCoins; };
                break;
            case After::kExit:
                moment = [] { return !Match() || Match()->GetState() == State::kExit; };
                break;
        }
        ASSERT_TRUE(driver->RunUntil(moment, 60));
        if (kill) {
            driver->Step(point.frames);
            Kill();
        } else {
            for (int f = 0; f < 60 * 10 && resolves < 0; ++f) {
                if (leaves < 0 && !In("Game")) leaves = f;
                if (TheArena() && TheArena()->_state == Arena::State::kDefeatCurrentMaster) resolves = f;
                driver->Step(1);
            }
            ASSERT_GE(leaves, 0);
            ASSERT_GE(resolves, leaves);
            points = {{After::kResult, 0}, {After::kResult, 1}, {After::kCoins, 0}, {After::kExit, 0}};
            for (int f = std::max(1, leaves - 3); f <= resolves + 1; ++f) points.push_back({After::kExit, f});
        }

        ASSERT_TRUE(ArenaReady(1)) << "the next master";
        Arena* arena = TheArena();
        EXPECT_EQ(arena->_currentMaster, 1);
        EXPECT_EQ(driver->Find("DungeonArena/Counter")->GetComponent<TextMesh>()->text, "2/8");
        EXPECT_FALSE(driver->IsActive("DungeonArena/Masters/Master0")) << "the beaten master is gone";
        const Arena::Ladder stored = StoredLadder();
        EXPECT_EQ(stored.current, 1);
        ASSERT_TRUE(stored.master);
        EXPECT_FALSE(stored.master->_defeat);
        const int coins = PlayerPrefs::GetInt("coins", 0);
        EXPECT_TRUE(coins == kCoins || coins == kCoins + winCoins) << coins << ": paid once at most";
        if (point.after == After::kExit) {
            EXPECT_EQ(coins, kCoins + winCoins) << "the coins were paid before the way out";
        }
        Drop();
    }
    EXPECT_GT(points.size(), 6u);
}

}  // namespace
