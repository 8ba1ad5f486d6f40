// The mission board through its own scene, headless, seeded and on the fixed step: the first visit, the
// dialogs and their answers, a finished mission and its prize, erasing, the filter check, the ping.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>

#include "accounts/avatar_profile.h"
#include "app/scene_table.h"
#include "cards/win_black_card.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/form_message_box_dungeon.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/file.h"
#include "foundation/urls.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_touch.h"
#include "platform/net/http.h"
#include "platform/services/web_page.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"
#include "server/server_ping_www.h"
#include "support/dungeon_support.h"
#include "support/fake_server.h"

namespace {

using Menu = KOTRIL_DungeonMenu;

// "{20014}" stands for text 20014 as the texts give it without a table.
std::string Texts(const std::string& pattern) {
    // The captured number replaces the braces, so "{20014}" becomes "No text n.20014" and a
    // pattern may hold several of them.
    return std::regex_replace(pattern, std::regex(R"(\{(\d+)\})"), "No text n.$1");
}
using Mission = Menu::Mission;
using Type = DungeonMissionType;
using Mode = DungeonMissionMode;

// Used as the only entry in the list of black cards, so that the card won in the counter test does
// not depend on a draw.
constexpr const char* kBlackPrize = "@b@4204@bkfz@bk_forza@bg_black@0@0@1@1@1@1@0@0@0@3@3@1";

class BoardScreen : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        // The tests start offline and logged off; those that need the server switch the two flags
        // over themselves.
        KOTRIL_GameData::OFFLINE = true;
        KOTRIL_GameData::Logon = false;
        KOTRIL_GameData::DUNGEONMASTERDEFEAT = false;
        KOTRIL_DungeonGameData::Done = true;
        Menu::SetCurrentMission(nullptr);
        // Seeded before the world is made, so the missions drawn afterwards are the same in every
        // run.
        Random::Seed(11);
        // 7 is the player's id. It returns as the file tag below, as the prefix of some preference
        // keys and as the user_id sent to the server.
        BoardWorld world = MakeBoardWorld(7);
        driver = std::move(world.driver);
        game = world.game;
        data = world.data;
        ASSERT_TRUE(driver->Boot("Start"));
        Util_File::UseTag("7");
    }
    void TearDown() override {
        // Static state outlives a test, so it is put back by hand. The display is closed before
        // the driver goes, and the driver goes before the fake server and the default origin are
        // restored.
        Menu::SetCurrentMission(nullptr);
        KOTRIL_DungeonGameData::Done = false;
        KOTRIL_GameData::OFFLINE = false;
        KOTRIL_GameData::Logon = false;
        KOTRIL_GameData::DUNGEONMODE = false;
        PlatformRuntime::CloseDisplay();
        driver.reset();
        FakeServer::Uninstall();
        KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
    }
    // A begun mission stored on the board file at a locator.
    static Mission Stored(int id, int index, Type type, Mode mode) {
        return BegunMission(id, index, type, mode);
    }
    // The server's scripts on the loopback server.
    static void Serve(FakeServer& server) {
        server.Install();
        std::string origin = server.BaseUrl();
        // Drops the slash that ends the base address, because the script paths begin with one of
        // their own.
        origin.pop_back();
        ASSERT_TRUE(KOTRIL_Urls::SetOrigin(origin));
    }
    // Takes the list by value so that a test can pass it in braces while Save still gets a named
    // vector.
    static void StoreBoard(std::vector<Mission> missions) { Menu::Save(missions); }
    // Into the board, up to its first quiet moment (missions made, the intro tutorial shown or not).
    void Enter() {
        SceneManager::LoadScene("FakeDungeonMenu");
        // The search doubles as the assignment: once this wait ends, the member points to the
        // board of the newly loaded scene.
        ASSERT_TRUE(driver->RunUntil(
            [this] { return (board = GameObject::FindObjectOfType<Menu>()) != nullptr; }, 5));
        // The opening overlay goes once the board is open.
        ASSERT_TRUE(driver->RunUntil([this] { return !driver->Exists("DungeonMenu/LoadingOpening"); }, 5));
        // The board comes to rest in one of three ways: open for input, under a tutorial, or under
        // a prize pop-up. Callers check which one they got.
        ASSERT_TRUE(driver->RunUntil(
            [this] { return board->_enable || board->_tutorial || board->_objectSpecialCard; }, 10));
    }
    void CloseTutorial() {
        // The frame limit turns a tutorial that never ends into a failed check instead of a hang.
        for (int i = 0; i < 4000 && board->_tutorial; ++i) {
            auto* t = board->_tutorial->GetComponent<KOTRIL_Tutorial>();
            // The tutorial is touched only while its hand is shown. Press and release are a frame
            // apart, so the touch is seen in both states.
            if (t && t->HandShown()) {
                driver->Press({5, 5});
                driver->Step();
                driver->Release({5, 5});
            }
            driver->Step();
        }
        ASSERT_FALSE(board->_tutorial);
        // Two more frames let the board react to the tutorial's end before the test looks at it.
        driver->Step(2);
    }
    std::string Path(const GameObject* g) const {
        std::string path = g->Name();
        // Climbs to the root and puts each parent in front, which gives full paths such as
        // "DungeonMenu/MessageBoxContinue".
        for (const GameObject* p = g->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
        return path;
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, path)) << path;
        // The frames after the tap let the button's handler run and its result appear.
        driver->Step(2);
    }
    // Goes through the mission's scene object, so a copy of a mission taken earlier works as well
    // as the entry on the board.
    void TapNode(const Mission& m) { Tap(Path(m._data.Get()) + "/Sprite/Button"); }
    void TapBox(const std::string& button) { Tap(Path(board->_messageBox.Get()) + "/" + button); }
    std::string BoxText(const char* part) const {
        return board->_messageBox->Find(part)->GetComponent<TextMesh>()->Text();
    }
    // The result points into the board's list, so it must be looked up again after any step that
    // can change that list. Null means that no such mission is on the board.
    const Mission* ById(int id) const {
        for (const Mission& m : board->_currentMissions)
            if (m._id == id) return &m;
        return nullptr;
    }
    static void Shot(const char* name) {
        // Goes to the build directory, so that taking pictures leaves the source tree alone.
        const std::filesystem::path file = std::filesystem::path(KOTRIL_BINARY_DIR) / name;
        EXPECT_TRUE(HeadlessTouch::Screenshot(file));
        std::cout << "screenshot: " << file.string() << "\n";
    }
    void AddCards(const char* code, int count) {
        // Each card gets a fresh number, the first being 101, so repeated calls never add the same
        // card twice. Only the family code varies.
        for (int i = 0; i < count; ++i)
            game->Player()->Deck().AddCardFromString("@" + std::to_string(++_cardId) +
                                                     std::string("@m@4001@") + code +
                                                     "@bear@bg_land@12@9@1@1@1@1@20@16@0@0@0@1");
    }

    // Steps with the transfers polled between frames.
    void Settle(float seconds) {
        // Seconds become frames at 60 per second, so 15.5 gives 930. Polling before each frame
        // lets real network replies keep up with the simulated clock.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Http::WaitAndPoll(1);
            driver->Step();
        }
    }

    // The flags set on the open prize pop-up.
    std::string Flags() const {
        // Gives the set flags as one comparable string, such as "hard". Comparing it whole also
        // shows a flag that should not be set.
        auto* p = board->_objectSpecialCard->GetComponent<KOTRIL_DungeonWinSpecialCardGame>();
        std::string f;
        for (auto [on, name] :
             {std::pair{p->_isDungeonEasy, "easy"}, std::pair{p->_isDungeonNormal, "normal"},
              std::pair{p->_isDungeonHard, "hard"}, std::pair{p->_isMaster, "master"},
              std::pair{p->_isCerbero, "cerbero"}})
            if (on) f += (f.empty() ? "" : ",") + std::string(name);
        // The count is appended only when it differs from 1, so the usual single prize reads as
        // the bare flag name.
        return f + (p->_count == 1 ? "" : " count=" + std::to_string(p->_count));
    }

    // Held by pointer so that TearDown can destroy it at a chosen moment, before the fake server
    // is removed.
    std::unique_ptr<HeadlessDriver> driver;
    KOTRIL_GameData* game = nullptr;
    KOTRIL_DungeonGameData* data = nullptr;
    // Belongs to the loaded scene, so every scene load makes it stale until it is searched for
    // again.
    Menu* board = nullptr;
    int _cardId = 100;
};

TEST_F(BoardScreen, FirstVisitMakesMissionsAndShowsTheIntroOnce) {
    Enter();
    ASSERT_TRUE(board->_tutorial);
    EXPECT_EQ(board->_tutorial->Name(), "TutorialLeft");
    EXPECT_FALSE(board->_enable);
    // Masters are left out because they come in addition to the three to five ordinary missions.
    const int ordinary =
        static_cast<int>(std::count_if(board->_currentMissions.begin(), board->_currentMissions.end(),
                                       [](const Mission& m) { return m._type != Type::kMaster; }));
    EXPECT_GE(ordinary, 3);
    EXPECT_LE(ordinary, 5);
    for (const Mission& m : board->_currentMissions) {
        // Nothing was stored before this visit, so no mission can come back as begun.
        EXPECT_FALSE(m._used);
        EXPECT_EQ(m._data->Find("Sprite/Label")->GetComponent<TextMesh>()->Text(), m._name);
    }
    CloseTutorial();
    EXPECT_TRUE(board->_enable);
    EXPECT_TRUE(driver->IsActive(Path(board->_buttonExit.Get()) + "/ButtonGraphic"));
    EXPECT_EQ(PlayerPrefs::GetInt("_tutorialDungeonIntro", 0), 1);

    // Back on the board: nothing begun was stored, new missions come, and no intro.
    SceneManager::LoadScene("FakeDungeonMenu");
    // Two frames let the old board leave, so that the search in Enter cannot find it again.
    driver->Step(2);
    Enter();
    EXPECT_FALSE(board->_tutorial);
    EXPECT_TRUE(board->_enable);
    // The board with a new mission's dialog open (the last frames: drawing goes on after a shot).
    TapNode(board->_currentMissions.front());
    Shot("board_new_mission.png");
}

TEST_F(BoardScreen, AcceptingANewMissionStoresItAndLeadsToTheMaze) {
    // Marks the intro as already seen, so that Enter ends with the board open for input.
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Enter();
    // A copy, because the board and its list are gone once the maze scene has loaded.
    const Mission first = board->_currentMissions.front();
    TapNode(first);
    ASSERT_TRUE(board->_messageBox);
    EXPECT_EQ(BoxText("Caption"), first._name);
    EXPECT_FALSE(board->_enable);
    // The dungeon id is set as soon as the dialog opens, before the player has accepted anything.
    EXPECT_EQ(data->CurrentDungeonID(), first._id);
    TapBox("OK");
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "DungeonGame"; }, 6));
    ASSERT_NE(Menu::CurrentMission(), nullptr);
    EXPECT_EQ(Menu::CurrentMission()->_id, first._id);
    // Read from the board file without a board, which shows that the mission was stored before the
    // scene changed.
    const std::vector<Mission> stored = Menu::LoadMissions();
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(
        std::any_of(stored.begin(), stored.end(), [&](const Mission& m) { return m._id == first._id; }));
}

TEST_F(BoardScreen, TheBoardForgetsTheRoomLastLeftInAnEarlierMaze) {
    // A room left over from another maze. Opening the board must reset both coordinates to -1, the
    // mark for no room.
    KOTRIL_DungeonMain::_lastRoomX = 4;
    KOTRIL_DungeonMain::_lastRoomY = 8;
    Enter();
    EXPECT_EQ(KOTRIL_DungeonMain::_lastRoomX, -1);
    EXPECT_EQ(KOTRIL_DungeonMain::_lastRoomY, -1);
}

TEST_F(BoardScreen, DecliningLeavesANewMissionUnusedAndABegunOneUsed) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    // One begun mission is stored and the board fills up with new ones, so the last entry is
    // expected to be new; the check on its used flag confirms that.
    StoreBoard({Stored(1, 0, Type::kNormal, Mode::kKillThemAll)});
    Enter();
    const Mission* begun = ById(1);
    ASSERT_NE(begun, nullptr);
    EXPECT_TRUE(begun->_data->Find("Sprite/Used")->ActiveSelf());
    const Mission fresh = board->_currentMissions.back();
    ASSERT_FALSE(fresh._used);

    TapNode(fresh);
    TapBox("NO");
    // The dump sums up the whole state in one line, so a leftover box, tutorial or prize fails
    // along with a wrong mission count.
    EXPECT_EQ(board->Dump(),
              "enable=1 box=- tutorial=- prize=- missions=" + std::to_string(board->_currentMissions.size()));
    EXPECT_FALSE(ById(fresh._id)->_used);
    EXPECT_EQ(Menu::CurrentMission(), nullptr);
    // Declining a new mission undoes what opening its dialog set: there is no current mission and
    // the id is back to -1.
    EXPECT_EQ(data->CurrentDungeonID(), -1);

    TapNode(*begun);
    ASSERT_TRUE(board->_messageBox);
    // A begun mission opens a different dialog, the one that also offers to erase it.
    EXPECT_NE(board->_messageBox->GetComponent<KOTRIL_FormMessageBoxDungeonEraseMission>(), nullptr);
    TapBox("NO");
    EXPECT_TRUE(board->_enable);
    EXPECT_TRUE(ById(1)->_used);
    // Here declining keeps the mission and its id current, unlike the new mission above.
    ASSERT_NE(Menu::CurrentMission(), nullptr);
    EXPECT_EQ(data->CurrentDungeonID(), 1);
    TapNode(*ById(1));
    Shot("board_continue.png");
}

TEST_F(BoardScreen, ErasingABegunMissionRemovesItsMazeAndPutsANewMission) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Mission begun = Stored(4, 2, Type::kHard, Mode::kKillThemAll);
    // A known name lets the test create the maze file itself and look for it afterwards.
    begun._file = "Stored_4.bin";
    StoreBoard({begun});
    auto maze = Util_File::OpenWrite(begun.MazeFileName(), 64);
    // One number is enough content, since the test looks only at whether the file exists.
    maze->Write(1);
    maze->Close(true, false);
    Enter();
    const int before = static_cast<int>(board->_currentMissions.size());
    TapNode(*ById(4));
    TapBox("ERASE");
    ASSERT_TRUE(board->_messageBox);
    // Erasing takes two steps: the first dialog is replaced by a confirmation, and nothing is
    // removed until that is answered.
    EXPECT_EQ(board->_messageBox->Name(), "MessageBoxErase");
    EXPECT_FALSE(driver->Exists("DungeonMenu/MessageBoxContinue"));
    TapBox("OK");
    ASSERT_TRUE(driver->RunUntil([this] { return board->_enable; }, 3));
    EXPECT_EQ(ById(4), nullptr);
    EXPECT_FALSE(Util_File::Exists(begun.MazeFileName(), true));
    const int after = static_cast<int>(board->_currentMissions.size());
    EXPECT_GE(after, before);  // one new mission, and at most the masters its run adds
    // The erased mission must not stay current, or it could still be treated as the one in play.
    EXPECT_EQ(Menu::CurrentMission(), nullptr);
}

TEST_F(BoardScreen, AFinishedMissionLeavesTheBoardAndPaysItsPrize) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Mission done = Stored(3, 1, Type::kHard, Mode::kFindObjects);
    done._file = "Stored_3.bin";
    // The finished mission is both the current one and an entry on the board, next to an
    // unfinished one that has to survive.
    ReturnFromFinishedMaze(*data, done, {done, Stored(5, 4, Type::kEasy, Mode::kKillThemAll)});

    SceneManager::LoadScene("FakeDungeonMenu");
    ASSERT_TRUE(
        driver->RunUntil([this] { return (board = GameObject::FindObjectOfType<Menu>()) != nullptr; }, 5));
    // Waits for the prize itself. Enter would also accept an open board or a tutorial, which would
    // hide a prize that never came.
    ASSERT_TRUE(driver->RunUntil([this] { return static_cast<bool>(board->_objectSpecialCard); }, 10));
    // The flag follows the type of the finished mission, and a bare "hard" also means a count of
    // 1.
    EXPECT_EQ(Flags(), "hard");
    EXPECT_FALSE(Util_File::Exists(done.MazeFileName(), true));
    EXPECT_EQ(ById(3), nullptr);
    ASSERT_NE(ById(5), nullptr);
    EXPECT_TRUE(ById(5)->_used);  // unfinished: stays, marked used
    // The board file is already rewritten while the prize is still on show, so leaving at this
    // point could not bring the finished mission back.
    const std::vector<Mission> stored = Menu::LoadMissions();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]._id, 5);
    driver->RunFor(2);  // the prize card is shown
    // The pop-up may have closed by itself during those two seconds, hence the check before the
    // picture.
    if (board->_objectSpecialCard) Shot("board_prize.png");

    // The pop-up ends without any answer to its request; then the map (after the experience tutorial).
    ASSERT_TRUE(driver->RunUntil([this] { return !board->_objectSpecialCard; }, 15));
    // The tutorial depends on the prize drawn, so both outcomes are accepted on the way to an open
    // board.
    if (board->_tutorial) CloseTutorial();
    ASSERT_TRUE(driver->RunUntil([this] { return board->_enable; }, 5));
    EXPECT_FALSE(board->_currentMissions.empty());
}

TEST_F(BoardScreen, AWonMasterPaysTheMastersPrize) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Menu::SetCurrentMission(std::make_unique<Mission>(Stored(9, 3, Type::kMaster, Mode::kMaster)));
    // The won master is reported through this flag together with the current mission; no board
    // file is needed.
    KOTRIL_GameData::DUNGEONMASTERDEFEAT = true;
    PlayerPrefs::SetInt("_tutorialspecialcardexp", 1);  // whatever the prize, no tutorial after it
    SceneManager::LoadScene("FakeDungeonMenu");
    ASSERT_TRUE(
        driver->RunUntil([this] { return (board = GameObject::FindObjectOfType<Menu>()) != nullptr; }, 5));
    ASSERT_TRUE(driver->RunUntil([this] { return static_cast<bool>(board->_objectSpecialCard); }, 10));
    EXPECT_EQ(Flags(), "master");
    // Cleared once the prize is under way, so the same victory is not paid again on the next
    // visit.
    EXPECT_FALSE(KOTRIL_GameData::DUNGEONMASTERDEFEAT);
    ASSERT_TRUE(driver->RunUntil([this] { return !board->_objectSpecialCard; }, 15));
    ASSERT_TRUE(driver->RunUntil([this] { return board->_enable; }, 5));
    EXPECT_FALSE(board->_tutorial);
}

TEST_F(BoardScreen, AFilterMissionNeedsFiveCardsOfItsFamilies) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Mission filter = Stored(2, 0, Type::kEasyFilterCard, Mode::kFilter);
    filter._filterCardType1 = 1;  // land
    filter._filterCardType2 = 3;  // water
    // Starts from an empty deck, so that only the cards added here count towards the five.
    game->Player()->Deck().Cards().clear();
    AddCards("l", 3);
    AddCards("w", 1);
    AddCards("f", 2);  // another family: not counted
    // The deck carries over between the passes: 3 land and 1 water make 4, then one more water
    // makes 5. The two of another family would already give 6 if they were counted.
    for (const int cards : {4, 5}) {
        SCOPED_TRACE(cards);
        if (cards == 5) AddCards("w", 1);
        // Stored again for each pass, so both start from the same board file.
        StoreBoard({filter});
        Enter();
        // Stored missions come back begun; take this one as new.
        board->_currentMissions.front()._used = false;
        TapNode(board->_currentMissions.front());
        ASSERT_TRUE(board->_messageBox);
        const bool enough = cards == 5;
        // With enough cards the dialog offers accept and decline. With too few it offers only the
        // way out, and the text marks the shortage in red.
        EXPECT_EQ(driver->IsActive(Path(board->_messageBox.Get()) + "/OK"), enough);
        EXPECT_EQ(driver->IsActive(Path(board->_messageBox.Get()) + "/NO"), enough);
        EXPECT_EQ(driver->IsActive(Path(board->_messageBox.Get()) + "/Esci"), !enough);
        EXPECT_EQ(BoxText("Text").find("<color=red>") != std::string::npos, !enough) << BoxText("Text");
        TapBox(enough ? "NO" : "Esci");
        EXPECT_TRUE(board->_enable);
        EXPECT_FALSE(board->_messageBox);
        // Leaves the current board before the next pass loads its own, so that Enter does not pick
        // up the old one.
        SceneManager::LoadScene("FakeDungeonMenu");
        driver->Step(2);
    }
}

TEST_F(BoardScreen, OnlineThePingComesEverySevenSecondsWhileLoggedOn) {
    FakeServer server(FakeServer::kHttps);
    server.Reply("/qv/scripts/avatar_ping.php", "<result/>");
    Serve(server);
    KOTRIL_GameData::OFFLINE = false;
    KOTRIL_GameData::Logon = true;
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    SceneManager::LoadScene("FakeDungeonMenu");
    // Long enough for the pings at about 7 and 14 seconds and short of the third at 21. Settle is
    // used because the requests have to be polled while the frames run.
    Settle(15.5f);
    const auto pings = server.RequestsTo("/qv/scripts/avatar_ping.php");
    // A fatal check, because the lines after it index into the list.
    ASSERT_EQ(pings.size(), 2u);
    EXPECT_EQ(pings[0].Field("user_id"), "7");
    EXPECT_TRUE(pings[0].Field("version").has_value());
    KOTRIL_GameData::Logon = false;
    // Eight more seconds pass the 21-second mark, where another ping would be due. The count must
    // stay at 2 now that the player is logged off.
    Settle(8);
    EXPECT_EQ(server.RequestsTo("/qv/scripts/avatar_ping.php").size(), 2u);
    // With no full counter on the board, nothing may ask the server to reset it.
    EXPECT_TRUE(server.RequestsTo("/qv/scripts/blackcard_counter_reset.php").empty());
}

TEST_F(BoardScreen, WithoutConnectionOnlineTheMessageComesBeforeTheMap) {
    FakeServer server(FakeServer::kHttps);
    Serve(server);
    KOTRIL_ServerPingWWW::ResetForTests();  // the server has not answered
    for (const bool offline : {true, false}) {
        SCOPED_TRACE(offline);
        // The intro has to be due again on each pass, since its stored mark tells which of the two
        // overlays came first.
        PlayerPrefs::DeleteKey("_tutorialDungeonIntro");
        KOTRIL_GameData::OFFLINE = offline;
        KOTRIL_GameData::Logon = true;
        Enter();
        ASSERT_TRUE(board->_tutorial);
        // Offline the first overlay is the intro, made with the map; online it is text 34, before the map.
        EXPECT_EQ(PlayerPrefs::GetInt("_tutorialDungeonIntro", 0), offline ? 1 : 0);
        // Online the missions are not made until the connection message is closed; offline they
        // are already there under the intro.
        EXPECT_EQ(board->_currentMissions.empty(), !offline);
        CloseTutorial();
        // Closing the first overlay leads either to an open board or to the next tutorial, so both
        // are accepted.
        ASSERT_TRUE(driver->RunUntil([this] { return board->_tutorial || board->_enable; }, 5));
        if (!offline) {
            // The intro was not skipped, only put off until after the message.
            EXPECT_EQ(PlayerPrefs::GetInt("_tutorialDungeonIntro", 0), 1);
        }
        SceneManager::LoadScene("FakeDungeonMenu");
        driver->Step(2);
    }
    // Gives a stray request time to arrive before the log is checked for having none.
    Settle(1);
    EXPECT_TRUE(server.RequestsTo("/qv/scripts/blackcard_counter_reset.php").empty());
}

TEST_F(BoardScreen, AFullBlackCardCounterDrainsPaysACardAndOnlyThenResets) {
    auto* tuning = GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();
    auto* dispatcher = GameObject::Create("ServerControl");
    dispatcher->AddComponent<KOTRIL_ServerControl>();
    dispatcher->AddComponent<KOTRIL_ServerCommands>();
    dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
    // The scene is reloaded on every pass, so the dispatcher has to outlive the scene it was made
    // in.
    DontDestroyOnLoad(dispatcher);
    driver->Step(2);  // the built-in tuning values are read
    const int every = tuning->BLACK_CARD_EVERY();
    // With a zero here an empty counter would already count as full, and the checks on the reset
    // would prove nothing.
    ASSERT_GT(every, 0);
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    // The list is global, so it is kept here and put back at the end of the test.
    const std::vector<std::string> blackCards = KOTRIL_GameData::blackCards;
    // With no black card to give, the prize fails: the counter must stay full for the next chance.
    for (const bool paid : {false, true}) {
        SCOPED_TRACE(paid);
        KOTRIL_GameData::blackCards =
            paid ? std::vector<std::string>{kBlackPrize} : std::vector<std::string>{};
        // Exactly the tuning value, the point at which the counter is full.
        PlayerPrefs::SetInt("blackCard", every);
        PlayerPrefs::SetString("user_deck", "<result><deck><cards count=\"0\"></cards></deck></result>");
        // Counted afresh on each pass, so only this visit's prize shows in the difference.
        const int cards = game->Player()->Deck().Count();
        SceneManager::LoadScene("FakeDungeonMenu");
        driver->Step(2);
        ASSERT_TRUE(driver->RunUntil(
            [this] { return (board = GameObject::FindObjectOfType<Menu>()) != nullptr; }, 5));
        ASSERT_TRUE(
            driver->RunUntil([this] { return board->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 10));
        EXPECT_FALSE(board->_enable);
        EXPECT_EQ(PlayerPrefs::GetInt("blackCard", 0), every);  // drained on screen, not reset yet
        ASSERT_TRUE(
            driver->RunUntil([this] { return !board->_blackCardsWin->GetGameObject()->ActiveSelf(); }, 15));
        driver->Step(2);
        // The default of -1 tells a missing key apart from a counter that was reset to 0.
        EXPECT_EQ(PlayerPrefs::GetInt("blackCard", -1), paid ? 0 : every);
        EXPECT_EQ(game->Player()->Deck().Count(), cards + (paid ? 1 : 0));
        // The first black card's tutorial comes once the pop-up ends (the failed one counts as shown), then
        // the map.
        if (board->_tutorial) CloseTutorial();
        ASSERT_TRUE(driver->RunUntil([this] { return board->_enable; }, 5));
        EXPECT_FALSE(board->_currentMissions.empty());
    }
    // The first-card tutorial is marked as shown by the end of both passes.
    EXPECT_EQ(PlayerPrefs::GetInt("__tutorialGetFirstBlackCard", 0), 1);
    KOTRIL_GameData::blackCards = blackCards;
}

TEST_F(BoardScreen, ProfileNewCardsAndExitButtons) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    // In this mode page requests are recorded instead of opened. The list is cleared next, so that
    // it holds only what this test causes.
    WebPage::SetHeadless(true);
    WebPage::ClearOpened();
    Enter();
    Tap(Path(board->_buttonProfile.Get()));
    ASSERT_TRUE(board->_avatarProfile);
    EXPECT_FALSE(board->_enable);
    Tap(Path(board->_avatarProfile.Get()) + "/Buttons/Exit");
    EXPECT_FALSE(board->_avatarProfile);
    EXPECT_TRUE(board->_enable);

    Tap(Path(board->_buttonNewCard.Get()));
    ASSERT_TRUE(board->_messageBox);
    EXPECT_EQ(BoxText("Caption"), Texts("{20014}"));
    // The four texts are joined by line breaks in this order, and without a text table each one
    // shows its number.
    EXPECT_EQ(BoxText("Text"), Texts("{20028}\n{20029}\n{20030}\n{20031}"));
    TapBox("OK");
    EXPECT_TRUE(board->_enable);
    EXPECT_FALSE(board->_messageBox);
    // Compares the whole list, so a second page or a repeated opening fails too.
    EXPECT_EQ(WebPage::Opened(), std::vector<std::string>{KOTRIL_Urls::kNewCard});

    Tap(Path(board->_buttonExit.Get()));
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "MainMenu"; }, 5));
    // An empty setting gives the choice back to the default for the tests that follow.
    WebPage::SetHeadless(std::nullopt);
}

// The board listens to every answer of the boxes it shows: each closes the box and gives the board back.
TEST_F(BoardScreen, EveryAnswerOfItsBoxesGivesTheBoardBack) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Enter();
    // Pointers to members pick the template on whichever board is loaded, so the table can be
    // built without naming a board object.
    const struct {
        Template Menu::*box;
        const char* answer;
    } cases[] = {
        {&Menu::_templatesMessageBox, "OK"},          {&Menu::_templatesMessageBox, "NO"},
        {&Menu::_templatesDialogMessageBoxBig, "OK"}, {&Menu::_templatesDialogMessageBoxBig, "Chiudi"},
        {&Menu::_templatesMessageBoxOnlyOK, "OK"},
    };
    for (const auto& c : cases) {
        board->ShowMessageBox("", "text", 0, nullptr, &(board->*c.box));
        // The box needs a frame before its buttons can be tapped.
        driver->Step();
        ASSERT_TRUE(board->_messageBox);
        EXPECT_FALSE(board->_enable);
        TapBox(c.answer);
        // Checked after each answer, because an answer nobody listens to would leave the box open
        // and the board locked for good.
        EXPECT_FALSE(board->_messageBox) << c.answer;
        EXPECT_TRUE(board->_enable) << c.answer;
    }
}

TEST_F(BoardScreen, TheGuardianIsIntroducedOnceWhenItFirstStands) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    // With 3 stored under this player's key the guardian is already on the board at the first
    // visit.
    PlayerPrefs::SetInt("7__dungeonMasterDefeat", 3);
    // Both visits find the guardian standing, but only the first may show its tutorial, as the
    // stored mark remembers it.
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        Enter();
        ASSERT_TRUE(std::any_of(board->_currentMissions.begin(), board->_currentMissions.end(),
                                [](const Mission& m) { return m._type == Type::kCerbero; }));
        // Comparing names, with a dash for none, also catches a different tutorial appearing in
        // its place.
        EXPECT_EQ(board->_tutorial ? board->_tutorial->Name() : "-", first ? "TutorialCerbero" : "-");
        if (board->_tutorial) CloseTutorial();
        EXPECT_TRUE(board->_enable);
        EXPECT_EQ(PlayerPrefs::GetInt("7__dungeonCerberoMessage", 0), 1);
        SceneManager::LoadScene("FakeDungeonMenu");
        driver->Step(2);
    }
}

// One damaged entry of the board file costs only itself: the missions after it come back with their
// mazes, and only a maze that no readable mission names is removed.
TEST_F(BoardScreen, ADamagedBoardEntryKeepsTheOtherMissionsAndTheirMazes) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Mission a = Stored(1, 0, Type::kEasy, Mode::kKillThemAll);
    Mission c = Stored(2, 3, Type::kNormal, Mode::kKillThemAll);
    // Inside this test the name means the file being written and hides the fixture's member. Enter
    // and ById still work on the member.
    auto board = Util_File::OpenWrite(Menu::kBoardFile, 4096);
    // The file starts with the number of entries, and the damaged one is included in it.
    board->Write(3);
    a.Save(*board);
    // Readable as a string but not as a mission. The reader therefore knows where the entry ends
    // and can go on with the next one.
    board->Write(std::string("<root><data id=\"9\"/></root>"));
    c.Save(*board);
    board->Close(true, false);
    // Two mazes belong to readable missions and the third to none. One number each will do, since
    // only their existence is checked.
    for (const std::string& maze : {a.MazeFileName(), c.MazeFileName(), std::string("Gone.bin.dat")}) {
        auto f = Util_File::OpenWrite(maze, 64);
        f->Write(1);
        f->Close(true, false);
    }
    Enter();
    ASSERT_NE(ById(1), nullptr);
    ASSERT_NE(ById(2), nullptr) << "the mission after the damaged entry";
    // The entry after the damaged one is restored in full, including its state as begun.
    EXPECT_TRUE(ById(2)->_used);
    EXPECT_TRUE(Util_File::Exists(a.MazeFileName(), true));
    EXPECT_TRUE(Util_File::Exists(c.MazeFileName(), true));
    EXPECT_FALSE(Util_File::Exists("Gone.bin.dat", true)) << "a maze of no mission";
}

// An arena mission is begun once the arena holds its ladder; erasing it removes every record it has, so
// that it does not come back begun.
TEST_F(BoardScreen, AnArenaMissionIsBegunOnlyWithItsLadderAndErasingRemovesEveryRecord) {
    PlayerPrefs::SetInt("_tutorialDungeonIntro", 1);
    Mission arena;
    // Only the name is set. It serves to recognise the stored mission among those on the board and
    // to tell it from a newly made one.
    arena._name = "Arena stored";
    auto record = Util_File::OpenWrite(Menu::kArenaFile, 4096);
    arena.Save(*record);
    record->Close(true, false);
    // Searches anew on each call through the fixture's member, so it follows the board across
    // scene loads and list changes.
    const auto arenaMission = [this]() -> const Mission* {
        for (const Mission& m : board->_currentMissions)
            if (m._type == Type::kArena) return &m;
        return nullptr;
    };
    Enter();
    ASSERT_NE(arenaMission(), nullptr);
    EXPECT_EQ(arenaMission()->_name, "Arena stored");
    // The arena record alone does not make the mission begun; the arena's own files are still
    // missing.
    EXPECT_FALSE(arenaMission()->_used) << "never entered";
    EXPECT_FALSE(arenaMission()->_data->Find("Sprite/Used")->ActiveSelf());

    // These two files are what the board takes as a stored ladder. A single number in each is
    // enough to flip the mission to begun.
    for (const char* file : {KOTRIL_DungeonArena::kArenaFile, KOTRIL_DungeonArena::kTitleFile}) {
        auto f = Util_File::OpenWrite(file, 64);
        f->Write(1);
        f->Close(true, false);
    }
    SceneManager::LoadScene("FakeDungeonMenu");
    driver->Step(2);
    Enter();
    ASSERT_NE(arenaMission(), nullptr);
    EXPECT_TRUE(arenaMission()->_used) << "its ladder is stored";
    EXPECT_TRUE(arenaMission()->_data->Find("Sprite/Used")->ActiveSelf());

    TapNode(*arenaMission());
    TapBox("ERASE");
    // Answers the confirmation that has replaced the first dialog.
    TapBox("OK");
    ASSERT_TRUE(driver->RunUntil([this] { return board->_enable; }, 3));
    EXPECT_EQ(arenaMission(), nullptr);
    // The board's record and both arena files must go together. A leftover ladder would mark the
    // next arena mission as begun.
    for (const char* file :
         {Menu::kArenaFile, KOTRIL_DungeonArena::kArenaFile, KOTRIL_DungeonArena::kTitleFile})
        EXPECT_FALSE(Util_File::Exists(file, true)) << file;

    SceneManager::LoadScene("FakeDungeonMenu");
    driver->Step(2);
    Enter();
    // A new arena mission may or may not be drawn, so its absence is fine. If there is one, it
    // must be unused and carry another name.
    if (const Mission* again = arenaMission()) {
        EXPECT_FALSE(again->_used) << "a new arena mission, not the erased one";
        EXPECT_NE(again->_name, "Arena stored");
    }
}

}  // namespace
