// The arena of masters as a player runs it, offline on a fresh data folder, headless at the fixed step:
// the hall's dungeon button, the board's arena mission, eight masters each challenged from its figure,
// five cards chosen and played on the deck screen and the match won through its skip control, then the
// chest's prize, which ends the arena and returns to the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scene_table.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_road_fixture.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/forziere.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_touch.h"
#include "platform/services/device.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "shop/bazar_controller.h"
#include "support/deck_support.h"
#include "support/hall_support.h"
#include "support/layout_check.h"

namespace {

using Arena = KOTRIL_DungeonArena;
using Type = DungeonMissionType;

using HallSupport::PathOf;

class ArenaRun : public DungeonRoadFixture {
protected:
    ArenaRun() : DungeonRoadFixture(11) {}
    static Arena* TheArena() { return GameObject::FindObjectOfType<Arena>(); }
    // The arena taking input, with the current master's figure up.
    bool ArenaReady(int master) {
        const std::string figure = "DungeonArena/Masters/Master" + std::to_string(master) + "/Master";
        return driver->RunUntil(
            [&] {
                Arena* arena = TheArena();
                return In("DungeonArena") && arena && arena->_buttonExit && arena->_buttonExit->Enabled() &&
                       !arena->_avatarSkin && driver->IsActive(figure);
            },
            20);
    }
    static std::string Text(GameObject* g) { return g ? g->GetComponent<TextMesh>()->text : "<none>"; }
};

TEST_F(ArenaRun, EightMastersBeatenThenTheChestsPrizeEndsTheArena) {
    FirstHall();
    const std::string player = std::to_string(KOTRIL_GameData::Instance()->IdPlayerLocal());
    Menu* board = EnterBoard();
    ASSERT_NE(board, nullptr);
    const Menu::Mission* mission = nullptr;
    for (const Menu::Mission& m : board->_currentMissions)
        if (m._type == Type::kArena) mission = &m;
    ASSERT_NE(mission, nullptr) << "the seed's board holds no arena mission";
    const std::string title = mission->_name;  // the board's name already begins with the arena's word
    Tap(PathOf(mission->_data.Get()) + "/Sprite/Button");
    ASSERT_TRUE(board->_messageBox);
    Tap(PathOf(board->_messageBox.Get()) + "/OK");
    ASSERT_TRUE(ArenaReady(0)) << SceneManager::CurrentScene();
    driver->Step(30);
    LayoutCheck::Stop("arena-run-first-master");

    const int cardsBefore = HallSupport::StoredCards();
    for (int master = 0; master < Arena::kMasters; ++master) {
        SCOPED_TRACE("master " + std::to_string(master));
        EXPECT_EQ(Text(driver->Find("DungeonArena/Counter")), std::to_string(master + 1) + "/8");
        const std::string wanted = master < 6 ? Util_Texts::getText(30311) + " " + std::to_string(master + 1)
                                   : master < 7 ? Util_Texts::getText(30316)
                                                : Util_Texts::getText(30317);
        EXPECT_EQ(Text(driver->Find("DungeonArena/Title")), title + "\n" + wanted);
        // Only the current master answers: a press on the next one's slot opens nothing.
        if (master < Arena::kMasters - 1) {
            TapOn(driver->Find("DungeonArena/Masters/Master" + std::to_string(master + 1)));
            EXPECT_FALSE(TheArena()->_avatarSkin);
        }

        // Its figure, its profile, its challenge: the deck screen in arena mode.
        Tap("DungeonArena/Masters/Master" + std::to_string(master) + "/Master");
        ASSERT_TRUE(driver->Exists("DungeonArena/Windows/AvatarEnemyProfileDungeon"));
        const std::string name = TheArena()->_master->_data->_name;
        EXPECT_FALSE(name.empty());
        Tap("DungeonArena/Windows/AvatarEnemyProfileDungeon/Buttons/Challenge");
        ASSERT_TRUE(DeckReady()) << SceneManager::CurrentScene();
        EXPECT_TRUE(KOTRIL_GameData::ARENAMODE);
        ASSERT_TRUE(DeckSupport::ChooseFiveAnimals(*driver)) << KOTRIL_GameData::Instance()->MatchCardsId();
        Tap("MainMenuDeck/Frame/Play");

        // The match against that master, won through its skip control, then back in the arena.
        ASSERT_TRUE(TapUntil([&] { return In("Game") && driver->IsActive("Game/SkipAndWin"); }, 60 * 60))
            << SceneManager::CurrentScene();
        EXPECT_TRUE(
            driver->RunUntil([&] { return KOTRIL_GameData::Instance()->PlayerRemoteName() == name; }, 5))
            << KOTRIL_GameData::Instance()->PlayerRemoteName() << " against " << name;
        Tap("Game/SkipAndWin");
        if (master + 1 < Arena::kMasters) {
            ASSERT_TRUE(TapUntil([] { return In("DungeonArena"); }, 60 * 120))
                << SceneManager::CurrentScene();
            ASSERT_TRUE(ArenaReady(master + 1)) << SceneManager::CurrentScene();
            EXPECT_FALSE(driver->IsActive("DungeonArena/Masters/Master" + std::to_string(master) + "/Master"))
                << "the beaten master leaves";
        }
    }

    // The eighth win opens the chest; the arena takes input again.
    ASSERT_TRUE(TapUntil([] { return In("DungeonArena"); }, 60 * 120)) << SceneManager::CurrentScene();
    ASSERT_TRUE(driver->RunUntil(
        [] {
            Arena* arena = TheArena();
            return arena && arena->_finished && arena->_treasure &&
                   arena->_treasure->GetState() == KOTRIL_Forziere::State::kUnLock && arena->_buttonExit &&
                   arena->_buttonExit->Enabled();
        },
        20));
    for (int m = 0; m < Arena::kMasters; ++m)
        EXPECT_FALSE(driver->IsActive("DungeonArena/Masters/Master" + std::to_string(m) + "/Master")) << m;
    driver->Step(30);
    LayoutCheck::Stop("arena-run-chest-open");

    // The chest's prize: one master's prize, then the three records go and the board comes back.
    const std::string wins = player + "dungeonCartaPremioVinte";
    const int prizes = PlayerPrefs::GetInt(wins, 0);
    Tap("DungeonArena/Treasure");
    ASSERT_TRUE(driver->RunUntil([] { return TheArena() && TheArena()->_prize; }, 5));
    ASSERT_TRUE(TapUntil([] { return In("DungeonMenu") && Board(); }, 60 * 30))
        << SceneManager::CurrentScene();
    EXPECT_EQ(PlayerPrefs::GetInt(wins, 0), prizes + 1);
    EXPECT_EQ(HallSupport::StoredCards(), cardsBefore + 1);
    for (const char* record : {Arena::kArenaFile, Arena::kTitleFile, Menu::kArenaFile})
        EXPECT_FALSE(Util_File::Exists(record, true)) << record;
    EXPECT_FALSE(KOTRIL_GameData::ARENAMODE);
    EXPECT_FALSE(driver->Exists("DungeonArena"));
}

TEST_F(ArenaRun, AnInfoBoxInTheShopAndAMazeRoomWithItsEffects) {
    FirstHall();

    // The shop from the hall: an animal row's info explains the card in a box.
    Tap("MainMenu/Buttons/Shop");
    auto shop = [] { return KOTRIL_BazarController::Instance().Get(); };
    ASSERT_TRUE(driver->RunUntil(
        [&] { return In("Bazar") && shop() && shop()->_filter != KOTRIL_BazarController::kNone; }, 20));
    ASSERT_TRUE(
        TapUntil([&] { return !GameObject::FindWithTag("Tutorial") && !shop()->_tutorial; }, 60 * 30));
    driver->Step(60);
    GameObject* info = nullptr;
    for (int p = 0; p < shop()->VisibleCount() && !info; ++p) {
        const auto grender = shop()->ItemAt(p)->_properties->Grender();
        if (grender == KOTRIL_CardProperties::AAcard_Grender::kMale ||
            grender == KOTRIL_CardProperties::AAcard_Grender::kFemale)
            info = shop()->RowOf(p)->Find("BazarInfo/ButtonInfo");
    }
    ASSERT_NE(info, nullptr);
    LayoutCheck::StopAtBox(*driver, "arena-run-shop-info",
                           {.open =
                                [&] {
                                    TapOn(info);
                                    ASSERT_TRUE(shop()->_messageBox);
                                    driver->Step(30);
                                },
                            .exceptions = {LayoutCheck::kListEdge}});
    EXPECT_FALSE(shop()->_messageBox);
    Tap("Bazar/Frame/Back");
    ASSERT_TRUE(TapUntil([] { return In("MainMenu") && TheHall() && TheHall()->ButtonsEnabled(); }, 60 * 20));
    driver->Step(30);

    // A maze mission from the board: its first room, with fog puffs drifting and, in the plain rooms,
    // dragonflies crossing.
    Menu* board = EnterBoard();
    ASSERT_NE(board, nullptr);
    const Menu::Mission* mission = nullptr;
    for (const Menu::Mission& m : board->_currentMissions)
        if (!mission && m._type != Type::kArena && m._type != Type::kMaster && m._type != Type::kCerbero)
            mission = &m;
    ASSERT_NE(mission, nullptr);
    Tap(PathOf(mission->_data.Get()) + "/Sprite/Button");
    ASSERT_TRUE(board->_messageBox);
    Tap(PathOf(board->_messageBox.Get()) + "/OK");
    using Main = KOTRIL_DungeonMain;
    ASSERT_TRUE(TapUntil([] { return In("DungeonGame") && Main::Instance() && Main::Instance()->Enable(); },
                         60 * 60));
    auto live = [this](const char* what) {
        int n = 0;
        if (GameObject* ambient = driver->Find("DungeonGame/Room/Ambient"))
            ambient->Visit([&](GameObject* o) {
                if (o->Name() == what && o->ActiveInHierarchy()) ++n;
                return true;
            });
        return n;
    };
    ASSERT_TRUE(driver->RunUntil([&] { return live("FogPuff") >= 2; }, 20));
    const KOTRIL_DungeonMapNode* room = KOTRIL_DungeonMap::GetInstance()->GetCurrentRoom();
    ASSERT_NE(room, nullptr);
    if (room->_indexGfxRoom <= 4) {
        EXPECT_TRUE(driver->RunUntil([&] { return live("Libellula") > 0; }, 20));
    }
    LayoutCheck::Stop("arena-run-maze-room",
                      {{"DungeonGame/Room/Ambient",
                        "the room's fog and dragonflies drift over its background", "overdrawn"}});
}

}  // namespace
