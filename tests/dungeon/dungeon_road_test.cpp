// The dungeon's road from the hall, offline on a fresh data folder, headless at the fixed step: the hall's
// dungeon button, the board, a mission accepted into the maze and left back to the board, then the arena
// mission and a master's challenge up to the choice of match cards in arena mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "accounts/avatar_enemy_profile_dungeon.h"
#include "app/scene_table.h"
#include "battle/game_result.h"
#include "core/game_loading.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_road_fixture.h"
#include "foundation/controller.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/services/device.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/check_challenge.h"
#include "support/deck_support.h"
#include "support/hall_support.h"
#include "support/layout_check.h"
#include "support/temp_dir.h"

namespace {

using Hall = KOTRIL_MainMenuController;
using Menu = KOTRIL_DungeonMenu;
using Type = DungeonMissionType;

using HallSupport::PathOf;

// A mission's touch area is a child of its picture: the picture and the name it shows are its parent's.
const LayoutCheck::Exception kMissionButton{"MissionNode/Sprite/Button",
                                            "the mission's touch area lies on its parent's picture", ""};
// The board's boxes keep the objects' picture as their first child, drawn over the box's skin.
const LayoutCheck::Exception kBoxObjects{"MessageBox/Objects",
                                         "the objects' picture sits on the box it belongs to", "overdrawn"};
// The begun mission's dialog makes the objects' picture before its skin, as the other boxes of the board.
const LayoutCheck::Exception kContinueObjects{
    "MessageBoxContinue/Objects", "the objects' picture sits on the box it belongs to", "overdrawn"};
// The new cards' four lines run up into the caption of the big box, whose text area is laid out for
// fewer.
const LayoutCheck::Exception kBigBoxText{
    "DialogMessageBoxBig/Text", "the box's text area is laid out for fewer lines than the new cards'",
    "overlap"};
// The board's fog banks drift in and out across the screen's edges by design.
const LayoutCheck::Exception kFogBanks{
    "Map/FogBanks", "the board's fog banks drift across the screen's edges", "off the screen"};
// The room's fog and insects drift over its background by design.
const LayoutCheck::Exception kAmbient{"DungeonGame/Room/Ambient", "the ambient effects float over the room",
                                      "overdrawn"};
// The master's window makes its figures before its backdrop and draws them above it.
const LayoutCheck::Exception kMasterWindow{"AvatarEnemyProfileDungeon/",
                                           "the window's figures lie on its own backdrop", "overdrawn"};

class DungeonRoad : public DungeonRoadFixture {
protected:
    DungeonRoad() : DungeonRoadFixture(5) {}
    static const Menu::Mission* First(const Menu& board, Type type, bool wanted) {
        for (const Menu::Mission& m : board._currentMissions)
            if ((m._type == type) == wanted && m._type != Type::kMaster && m._type != Type::kCerbero)
                return &m;
        return nullptr;
    }
    std::string BoxText(const Menu& board, const char* part) const {
        return board._messageBox->Find(part)->GetComponent<TextMesh>()->Text();
    }
};

TEST_F(DungeonRoad, HallBoardMazeBackAndArenaChallenge) {
    // The hall on the first start: its overlays, the offline logon, the daily dialog.
    ASSERT_TRUE(driver->Boot("First"));
    ASSERT_TRUE(TapUntil([] { return TheHall() && TheHall()->_tutorial; }, 60 * 40));
    driver->Step(60);
    HallSupport::ReadOverlay(*driver, *TheHall());
    ASSERT_TRUE(driver->RunUntil([] { return KOTRIL_GameData::Logon; }, 3));
    ASSERT_TRUE(
        driver->RunUntil([] { return TheHall()->_dailyObject && TheHall()->_dailyObject->ActiveSelf(); }, 3));
    driver->Step(30);
    ASSERT_TRUE(HallSupport::CloseDaily(*driver, *TheHall()));
    ASSERT_TRUE(
        driver->RunUntil([] { return In("MainMenu") && TheHall() && TheHall()->ButtonsEnabled(); }, 20))
        << HallSupport::Dump(*TheHall());
    driver->Step(60);

    // The dungeon button, captioned from the table, leads to the board.
    EXPECT_EQ(driver->Find("MainMenu/Buttons/Training/Text")->GetComponent<TextMesh>()->Text(),
              Util_Texts::getText(27008));
    Tap("MainMenu/Buttons/Training");
    Menu* board = BoardReady();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(driver->Exists("DungeonMenu"));
    EXPECT_FALSE(driver->Exists("MainMenu"));
    for (const Menu::Mission& m : board->_currentMissions)
        EXPECT_EQ(m._data->Find("Sprite/Label")->GetComponent<TextMesh>()->Text(), m._name);
    // The info button has no action: it is not offered.
    EXPECT_FALSE(board->_buttonInfo->ActiveInHierarchy());
    LayoutCheck::Stop("dungeon-board", {kMissionButton, kFogBanks});

    // The board's boxes: the new cards, a new challenge told by the poller and a failed purchase. Each of
    // their buttons gives the board back.
    const std::vector<LayoutCheck::Exception> onBoard{kMissionButton, kBoxObjects, kFogBanks};
    LayoutCheck::StopAtBox(*driver, "dungeon-new-cards",
                           {.open = [&] { Tap("DungeonMenu/Buttons/ButtonNewCard"); },
                            .exceptions = {kMissionButton, kBoxObjects, kBigBoxText, kFogBanks}});
    auto* poller = GameObject::FindObjectOfType<KOTRIL_CheckChallenge>();
    ASSERT_NE(poller, nullptr);
    LayoutCheck::StopAtBox(*driver, "dungeon-new-challenge",
                           {.open =
                                [&] {
                                    poller->_onNewChallenge.Invoke();
                                    driver->Step(2);
                                },
                            .exceptions = onBoard});
    LayoutCheck::StopAtBox(*driver, "dungeon-purchase-error",
                           {.open =
                                [&] {
                                    board->IAP_ErrorPurchase("Store closed");
                                    driver->Step(2);
                                },
                            .exceptions = onBoard});

    // A mission node, its dialog named after it, declined and then accepted: the maze.
    const Menu::Mission* mission = First(*board, Type::kArena, false);
    ASSERT_NE(mission, nullptr);
    const int id = mission->_id;
    const std::string name = mission->_name;
    const std::string node = PathOf(mission->_data.Get()) + "/Sprite/Button";
    LayoutCheck::StopAtBox(*driver, "dungeon-mission-dialog",
                           {.open =
                                [&] {
                                    Tap(node);
                                    ASSERT_TRUE(board->_messageBox);
                                    EXPECT_EQ(BoxText(*board, "Caption"), name);
                                },
                            .last = "OK",
                            .exceptions = onBoard});
    ASSERT_TRUE(driver->RunUntil([] { return In("DungeonGame"); }, 10)) << SceneManager::CurrentScene();
    ASSERT_NE(Menu::CurrentMission(), nullptr);
    EXPECT_EQ(Menu::CurrentMission()->_id, id);
    EXPECT_TRUE(driver->Exists("DungeonGame"));
    EXPECT_FALSE(driver->Exists("DungeonMenu"));

    // The board will hold the arena mission when next opened.
    {
        Menu::Mission arena;
        arena._name = "Arena of Ash";
        arena._type = Type::kArena;
        arena._mode = DungeonMissionMode::kArena;
        auto file = Util_File::OpenWrite(Menu::kArenaFile, 4096);
        arena.Save(*file);
        file->Close(true, false);
    }

    // Its exit asks, once the maze takes input (its first overlays read), and the answer leads back.
    using Main = KOTRIL_DungeonMain;
    ASSERT_TRUE(TapUntil([] { return Main::Instance() && Main::Instance()->Enable(); }, 60 * 60));
    LayoutCheck::Stop("dungeon-maze", {kAmbient});
    LayoutCheck::StopAtBox(
        *driver, "dungeon-maze-exit",
        {.open = [&] { Tap("DungeonGame/UI/ButtonExit"); }, .last = "OK", .exceptions = {kAmbient}});
    board = BoardReady();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(driver->Exists("DungeonGame"));

    // The begun mission asks whether to go on, leave it or erase it; the erasing asks again.
    const auto begun = [&]() -> std::string {
        for (const Menu::Mission& m : board->_currentMissions)
            if (m._id == id && m._data) return PathOf(m._data.Get()) + "/Sprite/Button";
        return "";
    };
    ASSERT_FALSE(begun().empty());
    LayoutCheck::StopAtBox(*driver, "dungeon-continue-dialog",
                           {.open = [&] { Tap(begun()); },
                            .last = "OK",
                            .back =
                                [&] {
                                    // The erase question: its No.
                                    if (board->_messageBox) TapOn(board->_messageBox->Find("NO"));
                                    driver->RunFor(1);
                                },
                            .exceptions = {kMissionButton, kBoxObjects, kContinueObjects, kFogBanks}});
    ASSERT_TRUE(TapUntil([] { return Main::Instance() && Main::Instance()->Enable(); }, 60 * 60));
    Tap("DungeonGame/UI/ButtonExit");
    ASSERT_TRUE(Main::Instance()->_messageBox);
    TapOn(Main::Instance()->_messageBox->Find("OK"));
    board = BoardReady();
    ASSERT_NE(board, nullptr);
    LayoutCheck::StopAtBox(*driver, "dungeon-erase-question",
                           {.open =
                                [&] {
                                    Tap(begun());
                                    TapOn(board->_messageBox->Find("ERASE"));
                                },
                            .last = "OK",
                            .exceptions = onBoard});
    driver->RunFor(1);
    EXPECT_TRUE(begun().empty());
    // The player's profile over the board, itself sharp.
    Tap("DungeonMenu/Buttons/ButtonProfile");
    ASSERT_TRUE(board->_avatarProfile);
    driver->Step(40);
    LayoutCheck::Stop("dungeon-board-profile", {kMissionButton, kFogBanks});
    Tap(PathOf(board->_avatarProfile.Get()) + "/Buttons/Exit");
    ASSERT_TRUE(driver->RunUntil([&] { return !board->_avatarProfile && board->_enable; }, 3));

    // The arena mission, accepted: the arena of masters.
    const Menu::Mission* arenaMission = First(*board, Type::kArena, true);
    ASSERT_NE(arenaMission, nullptr);
    EXPECT_EQ(arenaMission->_name, "Arena of Ash");
    // Its OK reads "Challenge the masters", inside its button.
    const std::string arenaNode = PathOf(arenaMission->_data.Get()) + "/Sprite/Button";
    LayoutCheck::StopAtBox(*driver, "dungeon-arena-dialog",
                           {.open =
                                [&] {
                                    Tap(arenaNode);
                                    ASSERT_TRUE(board->_messageBox);
                                    driver->Step(40);
                                },
                            .last = "OK",
                            .exceptions = onBoard});
    KOTRIL_DungeonArena* arena = nullptr;
    ASSERT_TRUE(driver->RunUntil(
        [&] {
            arena = GameObject::FindObjectOfType<KOTRIL_DungeonArena>();
            return In("DungeonArena") && arena && arena->_buttonExit && arena->_buttonExit->Enabled() &&
                   driver->IsActive("DungeonArena/Masters/Master0/Master");
        },
        20))
        << SceneManager::CurrentScene();
    EXPECT_FALSE(driver->Exists("DungeonMenu"));
    EXPECT_EQ(driver->Find("DungeonArena/Counter")->GetComponent<TextMesh>()->text, "1/8");
    EXPECT_EQ(driver->Find("DungeonArena/Title")->GetComponent<TextMesh>()->text,
              "Arena of Ash\n" + Util_Texts::getText(30311) + " 1");
    LayoutCheck::Stop("dungeon-arena");

    // The first master's figure, its profile, its challenge: the deck screen in arena mode.
    Tap("DungeonArena/Masters/Master0/Master");
    ASSERT_TRUE(driver->Exists("DungeonArena/Windows/AvatarEnemyProfileDungeon"));
    LayoutCheck::Stop("dungeon-arena-master", {kMasterWindow});
    Tap("DungeonArena/Windows/AvatarEnemyProfileDungeon/Buttons/Challenge");
    ASSERT_TRUE(driver->RunUntil(
        [] {
            return In("MainMenuDeck") && KOTRIL_DeckController::Instance() &&
                   KOTRIL_DeckController::Instance()->_filter != KOTRIL_DeckController::kNone;
        },
        20))
        << SceneManager::CurrentScene();
    EXPECT_TRUE(KOTRIL_GameData::ARENAMODE);
    EXPECT_TRUE(KOTRIL_GameData::DungeonArenaCurrentEnemy);
    EXPECT_FALSE(driver->Exists("DungeonArena"));

    // The match against the master: its first frames with the skip controls, clear of the score plates;
    // skipped to a win, its result.
    ASSERT_TRUE(DeckReady()) << SceneManager::CurrentScene();
    ASSERT_TRUE(DeckSupport::ChooseFiveAnimals(*driver)) << KOTRIL_GameData::Instance()->MatchCardsId();
    // A deal whose master holds cards past the five animals, stacked at the left.
    Random::Seed(6);
    Tap("MainMenuDeck/Frame/Play");
    ASSERT_TRUE(TapUntil([this] { return In("Game") && driver->IsActive("Game/SkipAndWin"); }, 60 * 60))
        << SceneManager::CurrentScene();
    // Its loading overlay open and its first-match overlay read.
    ASSERT_TRUE(TapUntil(
        [] { return !KOTRIL_GameLoading::Instance() && !GameObject::FindObjectOfType<KOTRIL_Tutorial>(); },
        60 * 20));
    LayoutCheck::Stop("dungeon-match-start");
    // The plates' names stand clear of the master's cards, its sixth at the left included.
    GameObject* opponent = driver->Find("Game/GameArcade/CARDS/OPPONENT");
    ASSERT_NE(opponent, nullptr);
    ASSERT_GE(opponent->ChildCount(), 6u);
    for (const char* name : {"Game/GameUI/Local/Name", "Game/GameUI/Remote/Name"})
        for (GameObject* card : opponent->Children())
            EXPECT_FALSE(LayoutCheck::Overlap(driver->Find(name), card)) << name << " on " << card->Name();
    Tap("Game/SkipAndWin");
    ASSERT_TRUE(
        TapUntil([] { return GameObject::FindObjectOfType<KOTRIL_GameResult>() != nullptr; }, 60 * 20));
    driver->Step(90);
    LayoutCheck::Stop("dungeon-match-result");
}

}  // namespace
