// Prizes against kills: the board retiring a finished mission and paying its prize, and the guardian
// beaten once. A kill drops every object at a given step and starts
// the game again on the same stored preferences, in a file, where whatever was not committed is lost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scene_table.h"
#include "battle/match_end_counters.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/file.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/formats/xml.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"
#include "support/dungeon_support.h"
#include "support/temp_dir.h"

namespace {

using Menu = KOTRIL_DungeonMenu;
using Mission = Menu::Mission;
using Type = DungeonMissionType;
using Mode = DungeonMissionMode;

constexpr int kPlayer = 7;
const KOTRIL_MatchEndRules::Kind kDungeonMatch{true, true, false};

class PrizeKill : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite"));
        Start();
    }
    void TearDown() override {
        Drop();
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = false;
        KOTRIL_GameData::Logon = false;
        KOTRIL_GameData::DUNGEONMODE = false;
        KOTRIL_DungeonGameData::Done = false;
        Util_File::UseTag("");
    }

    // The game as a start leaves it: the kept objects, offline, the player logged on, the built-in content
    // with prizes that are always a special card, and the dispatcher that pays them into the stored deck.
    void Start() {
        KOTRIL_GameData::OFFLINE = true;
        KOTRIL_DungeonGameData::Done = true;
        Random::Seed(++_seed);
        BoardWorld world = MakeBoardWorld(kPlayer);
        driver = std::move(world.driver);
        game = world.game;
        data = world.data;
        for (auto& [name, value] : data->GetParameters().Values)
            if (name.starts_with("specialGiftFrequency_")) value._int = 0;
        data->GetParameters().Values["specialGiftFrequency_SpecialCard"]._int = 100;
        auto* dispatcher = GameObject::Create("ServerControl");
        dispatcher->AddComponent<KOTRIL_ServerControl>();
        dispatcher->AddComponent<KOTRIL_ServerCommands>();
        dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
        DontDestroyOnLoad(dispatcher);
        ASSERT_TRUE(driver->Boot("Start"));
        driver->Step(2);  // the global state reads the built-in card lists
        Util_File::UseTag(std::to_string(kPlayer));
    }
    // Every object and every value held only in memory goes; the stored preferences keep what was saved.
    void Drop() {
        driver.reset();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        KOTRIL_GameData::userDeck.clear();
        KOTRIL_GameData::DUNGEONMASTERDEFEAT = false;
        Menu::SetCurrentMission(nullptr);
        Menu::_lastMissionDifficulty = Type::kCount;
        Menu::_lastMissionMode = Mode::kCount;
    }
    void Kill() {
        Drop();
        ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite"));  // uncommitted changes are lost
        Start();
    }

    // A new player's stored state: an empty deck, the board's first overlays seen.
    static void FreshPlayer() {
        PlayerPrefs::DeleteAll();
        KOTRIL_GameData::userDeck.clear();
        PlayerPrefs::SetString("user_deck", "<result><deck><cards count=\"0\"></cards></deck></result>");
        PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
        PlayerPrefs::SetInt("_tutorialspecialcardexp", 1);
        PlayerPrefs::Save();
    }
    // The cards paid into the stored deck.
    static int StoredCards() {
        auto doc = XmlDocument::Parse(PlayerPrefs::GetString("user_deck", ""));
        if (!doc) return -1;
        int n = 0;
        for (auto card : doc->Root().child("deck").child("cards").children("card")) n += card ? 1 : 0;
        return n;
    }
    static Mission Stored(int id, int index, Type type, Mode mode) {
        return BegunMission(id, index, type, mode);
    }
    static bool OnBoardFile(int id) {
        for (const Mission& m : Menu::LoadMissions())
            if (m._id == id) return true;
        return false;
    }
    Menu* Board() const { return GameObject::FindObjectOfType<Menu>(); }
    bool OnBoard(int id) const {
        Menu* board = Board();
        if (!board) return false;
        for (const Mission& m : board->_currentMissions)
            if (m._id == id) return true;
        return false;
    }
    // Into the board; true once it takes presses (any prize paid and the map built).
    bool BoardReady() {
        SceneManager::LoadScene("FakeDungeonMenu");
        driver->Step(1);  // the board shown before, if any, is gone
        // Its opening plays first; the prize, if one is due, comes before the board takes presses.
        return driver->RunUntil([this] { return Board() != nullptr; }, 5) &&
               driver->RunUntil([this] { return !driver->Exists("DungeonMenu/LoadingOpening"); }, 5) &&
               driver->RunUntil(
                   [this] {
                       return Board()->_enable && !Board()->_objectSpecialCard && !Board()->_tutorial &&
                              !Board()->_currentMissions.empty();
                   },
                   30);
    }

    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_GameData* game = nullptr;
    KOTRIL_DungeonGameData* data = nullptr;

private:
    ScopedTempDir _dir{"prize-kill"};
    unsigned _seed = 20;
};

// The moments of a finished mission's prize: the board has retired it (and used to store that only
// seconds later), its pop-up waits to give it, the prize has just been given, or no kill at all.
enum class Moment { kAfterTheLoad, kBeforeThePrize, kAfterThePrize, kNone };

TEST_F(PrizeKill, AFinishedMissionIsRetiredAndPaidOnceWhereverTheGameIsKilled) {
    const struct {
        Moment moment;
        const char* name;
    } moments[] = {{Moment::kAfterTheLoad, "after the load"},
                   {Moment::kBeforeThePrize, "before the prize"},
                   {Moment::kAfterThePrize, "after the prize"},
                   {Moment::kNone, "no kill"}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        FreshPlayer();
        const Mission done = Stored(3, 1, Type::kHard, Mode::kFindObjects);
        ReturnFromFinishedMaze(*data, done, {done, Stored(5, 4, Type::kEasy, Mode::kKillThemAll)});

        SceneManager::LoadScene("FakeDungeonMenu");
        switch (m.moment) {
            case Moment::kAfterTheLoad:
                ASSERT_TRUE(driver->RunUntil([this] { return Board() != nullptr; }, 5));
                driver->Step(2);
                break;
            case Moment::kBeforeThePrize:
                ASSERT_TRUE(driver->RunUntil([this] { return Board() && Board()->_objectSpecialCard; }, 10));
                driver->Step(1);
                ASSERT_EQ(StoredCards(), 0);
                break;
            case Moment::kAfterThePrize:
                ASSERT_TRUE(driver->RunUntil([] { return StoredCards() == 1; }, 15));
                ASSERT_TRUE(Board()->_objectSpecialCard) << "the pop-up still shows the card";
                break;
            case Moment::kNone:
                break;
        }
        if (m.moment != Moment::kNone) Kill();
        ASSERT_TRUE(BoardReady());
        EXPECT_EQ(StoredCards(), 1) << "the prize, once";
        EXPECT_FALSE(OnBoard(3));
        EXPECT_FALSE(OnBoardFile(3));
        EXPECT_TRUE(OnBoard(5) && OnBoardFile(5)) << "the unfinished mission stays";
        EXPECT_FALSE(Util_File::Exists(done.MazeFileName(), true));

        // A later visit pays nothing more.
        ASSERT_TRUE(BoardReady());
        EXPECT_EQ(StoredCards(), 1);
        SceneManager::LoadScene("Start");
        driver->Step(2);
    }
}

// The three-headed guardian pays once and stands only until it is beaten, whenever the game is killed
// between the match and the board.
TEST_F(PrizeKill, TheGuardianLeavesTheBoardWhenBeatenAndPaysOnce) {
    for (const bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "killed after the match" : "no kill");
        FreshPlayer();
        PlayerPrefs::SetInt(std::to_string(kPlayer) + "__dungeonMasterDefeat", 3);
        Mission guardian = Stored(8, -2, Type::kCerbero, Mode::kCerbero);
        std::vector<Mission> board = {guardian};
        Menu::Save(board);
        ASSERT_TRUE(BoardReady());
        ASSERT_TRUE(OnBoard(8));

        // The guardian's match won: what its result step records.
        Menu::SetCurrentMission(std::make_unique<Mission>(guardian));
        KOTRIL_MatchEndCounters::RecordMissionOutcome(5, 0, kDungeonMatch, false);
        if (kill) Kill();
        ASSERT_TRUE(BoardReady());
        EXPECT_EQ(StoredCards(), 1) << "the guardian's prize";
        EXPECT_FALSE(OnBoard(8));
        EXPECT_FALSE(OnBoardFile(8));
        for (const Mission& m : Board()->_currentMissions) EXPECT_NE(m._type, Type::kCerbero);

        // Beaten again (a guardian of an older board file): nothing more is paid, and no guardian comes.
        Menu::SetCurrentMission(std::make_unique<Mission>(guardian));
        KOTRIL_MatchEndCounters::RecordMissionOutcome(5, 0, kDungeonMatch, false);
        EXPECT_FALSE(KOTRIL_GameData::DUNGEONMASTERDEFEAT);
        ASSERT_TRUE(BoardReady());
        EXPECT_EQ(StoredCards(), 1);
        for (const Mission& m : Board()->_currentMissions) EXPECT_NE(m._type, Type::kCerbero);
        SceneManager::LoadScene("Start");
        driver->Step(2);
    }
}

}  // namespace
