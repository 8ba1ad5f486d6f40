// Two missions of the maze played through as a player plays them, offline on a fresh data folder and
// headless at the fixed step: from the hall to the board, a kill-all mission accepted, every room walked,
// every opponent beaten through the deck screen and the match, back to the board with its prize; then a
// find mission completed through its chests.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "app/scene_table.h"
#include "battle/match_end_counters.h"
#include "cards/card_entity.h"
#include "core/game_loading.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "deck/deck_controller.h"
#include "dungeon/dungeon_door.h"
#include "dungeon/dungeon_main.h"
#include "dungeon/dungeon_map_ui.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_mission_object.h"
#include "dungeon/dungeon_road_fixture.h"
#include "dungeon/dungeon_room.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/forziere.h"
#include "dungeon/model/dungeon_game_data.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_touch.h"
#include "platform/services/device.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "support/deck_support.h"
#include "support/hall_support.h"
#include "support/layout_check.h"
#include "support/temp_dir.h"

namespace {

using Hall = KOTRIL_MainMenuController;
using Menu = KOTRIL_DungeonMenu;
using Main = KOTRIL_DungeonMain;
using Mode = DungeonMissionMode;
using Node = KOTRIL_DungeonMapNode;

using HallSupport::PathOf;

// The room is larger than the screen and scrolls: the doors in its far walls show as it is dragged.
const LayoutCheck::Exception kFarDoors{
    "IconDoorOpenClose", "the room scrolls: its far doors show as it is dragged", "off the screen"};

class MazeMissionRun : public DungeonRoadFixture {
protected:
    // A point of the room's floor, clear of the doors, the figures' row and the controls.
    static constexpr Vector2 kFloor{640, 560};
    static constexpr float kCoarseStep = 1.0f / 15;

    MazeMissionRun() : DungeonRoadFixture(10) {}
    void SetUp() override {
        DungeonRoadFixture::SetUp();
        Main::_lastRoomX = Main::_lastRoomY = -1;
        Main::_showOnceTitle = true;
    }

    static Main* Maze() { return Main::Instance(); }
    static KOTRIL_DungeonMap* Map() { return KOTRIL_DungeonMap::GetInstance(); }
    static int Loads(const char* scene) {
        const auto& history = SceneManager::History();
        return static_cast<int>(std::count(history.begin(), history.end(), scene));
    }

    // As the fixture's, for at most `seconds` at whatever step the run is at.
    bool TapUntil(const std::function<bool()>& cond, float seconds) {
        return HallSupport::TapUntil(*driver, cond, static_cast<int>(seconds / driver->StepSeconds()));
    }

    // ---- the hall and the board

    void HallToBoard() {
        ASSERT_TRUE(driver->Boot("First"));
        ASSERT_TRUE(TapUntil([] { return TheHall() && TheHall()->_tutorial; }, 40));
        driver->Step(60);
        HallSupport::ReadOverlay(*driver, *TheHall());
        ASSERT_TRUE(driver->RunUntil([] { return KOTRIL_GameData::Logon; }, 3));
        ASSERT_TRUE(driver->RunUntil(
            [] { return TheHall()->_dailyObject && TheHall()->_dailyObject->ActiveSelf(); }, 3));
        driver->Step(30);
        ASSERT_TRUE(HallSupport::CloseDaily(*driver, *TheHall()));
        ASSERT_TRUE(
            driver->RunUntil([] { return In("MainMenu") && TheHall() && TheHall()->ButtonsEnabled(); }, 20));
        driver->Step(60);
        Tap("MainMenu/Buttons/Training");
    }
    // The board loaded and taking input, its overlays and pop-ups run through.
    Menu* BoardReady(float seconds = 60) {
        Menu* board = nullptr;
        const bool ready = TapUntil(
            [&] {
                board = In("DungeonMenu") ? Board() : nullptr;
                return board && !board->_currentMissions.empty() && board->_enable && !board->_tutorial &&
                       !board->_messageBox && !board->_objectSpecialCard;
            },
            seconds);
        EXPECT_TRUE(ready) << SceneManager::CurrentScene();
        driver->Step(2);
        return ready ? board : nullptr;
    }
    // The first mission of that goal open to any hand (no card filter).
    static const Menu::Mission* FirstOf(const Menu& board, Mode mode) {
        for (const Menu::Mission& m : board._currentMissions)
            if (m._mode == mode &&
                (m._type == DungeonMissionType::kEasy || m._type == DungeonMissionType::kNormal ||
                 m._type == DungeonMissionType::kHard))
                return &m;
        return nullptr;
    }
    // Taps the mission's node and its dialog's OK: the maze's first room, ready.
    void Accept(Menu& board, const Menu::Mission& mission) {
        Tap(PathOf(mission._data.Get()) + "/Sprite/Button");
        ASSERT_TRUE(board._messageBox);
        const int before = Loads("DungeonGame");
        TapOn(board._messageBox->Find("OK"));
        ASSERT_TRUE(RoomReady(before))
            << SceneManager::CurrentScene() << " loads " << Loads("DungeonGame") << " maze "
            << (Maze() ? Maze()->Enable() : -1) << " box " << (board._messageBox ? 1 : 0);
    }

    // ---- the maze

    // The maze scene loaded again since `loadsBefore` and taking presses (first-visit overlays paged), or
    // the board reached.
    bool RoomReady(int loadsBefore, float seconds = 20) {
        const int boards = Loads("DungeonMenu");
        // The match's ending, the overlays and the room's opening wait on time alone: coarser frames.
        driver->SetStep(kCoarseStep);
        struct Fine {
            HeadlessDriver& d;
            ~Fine() { d.SetStep(1.0f / 60); }
        } fine{*driver};
        return TapUntil(
            [&] {
                return (In("DungeonMenu") && Loads("DungeonMenu") > boards) ||
                       (In("DungeonGame") && Loads("DungeonGame") > loadsBefore && Maze() &&
                        Maze()->Enable());
            },
            seconds);
    }
    // The nearest room not yet visited, through the maze's doors; the steps there, or none.
    static std::vector<std::pair<int, int>> PathToUnvisited(bool* found) {
        *found = false;
        KOTRIL_DungeonMap* map = Map();
        Node* here = map->GetCurrentRoom();
        std::map<std::pair<int, int>, std::pair<int, int>> from;
        std::deque<std::pair<int, int>> queue{{here->_x, here->_y}};
        from[{here->_x, here->_y}] = {here->_x, here->_y};
        while (!queue.empty()) {
            const auto at = queue.front();
            queue.pop_front();
            Node* room = map->GetRoom(at.first, at.second);
            if (!room->IsVisited()) {
                std::vector<std::pair<int, int>> path;
                for (auto step = at; step != std::pair{here->_x, here->_y}; step = from[step])
                    path.insert(path.begin(), step);
                *found = true;
                return path;
            }
            for (const auto& door : room->_doors) {
                if (!door || !map->GetRoom(door->_x, door->_y) || from.count({door->_x, door->_y})) continue;
                from[{door->_x, door->_y}] = at;
                queue.push_back({door->_x, door->_y});
            }
        }
        return {};
    }
    // Drags the room's view, as a finger on the floor does, until the object is well inside the screen.
    void PanToShow(GameObject* target) {
        for (int drag = 0; drag < 4; ++drag) {
            Vector2 at;
            ASSERT_TRUE(HeadlessTouch::ScreenPointOf(*driver, PathOf(target), at)) << PathOf(target);
            if (at.x > 60 && at.x < 1220 && at.y > 60 && at.y < 660) return;
            const Vector2 by{std::clamp(640 - at.x, -400.f, 400.f), std::clamp(360 - at.y, -250.f, 250.f)};
            HeadlessTouch::Drag(*driver, kFloor, {kFloor.x + by.x, kFloor.y + by.y}, 0.3f);
            driver->Step(2);
        }
        FAIL() << PathOf(target) << " stays off the screen";
    }
    // Through the door of the current room towards the neighbour (x, y), once it stands open.
    void GoThrough(int x, int y) {
        KOTRIL_DungeonRoom* view = Maze()->Room();
        ASSERT_NE(view, nullptr);
        KOTRIL_DungeonDoor* door = nullptr;
        for (int side = 0; side < 4; ++side)
            if (view->Door(side) && view->Door(side)->_room && view->Door(side)->_room->_x == x &&
                view->Door(side)->_room->_y == y)
                door = view->Door(side);
        ASSERT_NE(door, nullptr) << "no door to " << x << "," << y;
        GameObject* open = door->GetGameObject()->Find("IconDoorOpenClose/Open");
        ASSERT_TRUE(driver->RunUntil([&] { return open->ActiveInHierarchy(); }, 5))
            << "the door to " << x << "," << y << " stays closed";
        ASSERT_NO_FATAL_FAILURE(PanToShow(open));
        const std::string through = door->GetGameObject()->Name();  // the door goes with its room
        const int before = Loads("DungeonGame");
        Vector2 pt;
        const bool drawn = HeadlessTouch::ScreenPointOf(*driver, PathOf(open), pt);
        TapOn(open);
        ASSERT_TRUE(RoomReady(before))
            << SceneManager::CurrentScene() << " matches " << _matches << " enable "
            << (Maze() ? Maze()->Enable() : -1) << " tutorial " << (Maze() && Maze()->_tutorial) << " box "
            << (Maze() && Maze()->_messageBox) << " loads " << Loads("DungeonGame") << "/" << before
            << " door " << through << " at " << drawn << " " << pt.x << "," << pt.y;
        ASSERT_TRUE(In("DungeonGame"));
        EXPECT_EQ(Map()->GetCurrentRoom()->_x, x);
        EXPECT_EQ(Map()->GetCurrentRoom()->_y, y);
        // The first room entered through each kind of door opens with its figures whole on the screen, even
        // after the drag that brought the door into view.
        if (_entered.insert(through).second) {
            driver->Step(30);
            // The room pans to the door come through; its figures and chest show whole.
            LayoutCheck::Stop("maze-room-through-" + through, {kFarDoors});
        }
    }

    // ---- the deck screen and the match

    static KOTRIL_DeckController* Deck() { return KOTRIL_DeckController::Instance().Get(); }
    static bool Slotted(int id) {
        const auto& slots = Deck()->_locatorAnimals;
        return std::any_of(slots.begin(), slots.end(), [id](const auto& slot) {
            return slot._properties && slot._properties->ID() == id;
        });
    }
    // A figure of the room challenged, five animals chosen, Play, and the match won with its skip
    // control: the same room again.
    void Beat(GameObject* figure) {
        const int before = Loads("DungeonGame");
        TapOn(figure);
        ASSERT_TRUE(driver->RunUntil(
            [] { return In("MainMenuDeck") && Deck() && Deck()->_filter != KOTRIL_DeckController::kNone; },
            30))
            << SceneManager::CurrentScene();
        // The screen's first-visit overlay and hint.
        ASSERT_TRUE(HallSupport::PassOverlays(*driver, 120));
        if (Deck()->_messageBox) TapOn(Deck()->_messageBox->Find("OK"));
        KOTRIL_GameData* game = KOTRIL_GameData::Instance();
        std::vector<int> animals;
        for (const auto& c : game->Player()->Deck().CardsAnimals()) animals.push_back(c->ID());
        std::size_t next = 0;
        for (const auto& slot : Deck()->_locatorAnimals) {
            if (slot._properties) continue;
            while (next < animals.size() && Slotted(animals[next])) ++next;
            ASSERT_LT(next, animals.size()) << "five animals to choose";
            ASSERT_TRUE(DeckSupport::DragToSlot(*driver, animals[next++], slot._locator.Get()));
        }
        ASSERT_TRUE(std::all_of(Deck()->_locatorAnimals.begin(), Deck()->_locatorAnimals.end(),
                                [](const auto& slot) { return slot._properties != nullptr; }))
            << KOTRIL_GameData::Instance()->MatchCardsId();
        Tap("MainMenuDeck/Frame/Play");
        ASSERT_TRUE(TapUntil([&] { return In("Game") && driver->IsActive("Game/SkipAndWin"); }, 40))
            << SceneManager::CurrentScene();
        if (_matches == 0) {
            ASSERT_TRUE(TapUntil(
                [] {
                    return !KOTRIL_GameLoading::Instance() &&
                           !GameObject::FindObjectOfType<KOTRIL_Tutorial>();
                },
                60 * 20));
            LayoutCheck::Stop("maze-match-start");
        }
        Tap("Game/SkipAndWin");
        ASSERT_TRUE(RoomReady(before, 120)) << SceneManager::CurrentScene();
        ++_matches;
    }
    // Beats every opponent standing in the room; false when the board took over (the mission done).
    void ClearRoom() {
        while (In("DungeonGame") && !Maze()->Avatars().empty()) {
            ASSERT_NO_FATAL_FAILURE(Beat(Maze()->Avatars().front().Get()));
        }
        ASSERT_NO_FATAL_FAILURE(TryEveryDoor());
    }
    // From a cleared room, through each kind of door not taken yet that stands open towards a visited room,
    // and back: every kind of door gets its room's opening seen.
    void TryEveryDoor() {
        if (_entered.size() == 4 || !In("DungeonGame") || !Maze()->Avatars().empty()) return;
        driver->RunFor(3);  // a room just cleared opens its doors after a while
        for (int side = 0; side < 4 && In("DungeonGame") && Maze()->Avatars().empty(); ++side) {
            KOTRIL_DungeonDoor* door = Maze()->Room() ? Maze()->Room()->Door(side) : nullptr;
            GameObject* open = door ? door->GetGameObject()->Find("IconDoorOpenClose/Open") : nullptr;
            if (!open || !open->ActiveInHierarchy() || !door->_room || !door->_room->Visited() ||
                _entered.count(door->GetGameObject()->Name()))
                continue;
            const int x = Map()->GetCurrentRoom()->_x, y = Map()->GetCurrentRoom()->_y;
            ASSERT_NO_FATAL_FAILURE(GoThrough(door->_room->_x, door->_room->_y));
            ASSERT_NO_FATAL_FAILURE(GoThrough(x, y));
        }
    }

    // ---- what the run reads

    static int Stat(const char* name) {
        return PlayerPrefs::GetInt(KOTRIL_MatchEndCounters::PidKey(name), 0);
    }
    static bool OnBoard(const Menu& board, const std::string& name) {
        return std::any_of(board._currentMissions.begin(), board._currentMissions.end(),
                           [&name](const Menu::Mission& m) { return m._name == name; });
    }
    // The board right after a completion: its prize pop-up runs, pays once and hands back.
    Menu* BoardAfterCompletion(const std::string& mission, const std::string& mazeFile) {
        const int prizes = Stat("dungeonCartaPremioVinte");
        const int cards = HallSupport::StoredCards();
        EXPECT_TRUE(
            driver->RunUntil([] { return In("DungeonMenu") && Board() && Board()->_objectSpecialCard; }, 20))
            << "the completion's prize";
        Menu* board = BoardReady(60);
        if (!board) return nullptr;
        EXPECT_FALSE(OnBoard(*board, mission)) << "the mission done leaves the board";
        EXPECT_FALSE(Util_File::Exists(mazeFile, true)) << "and its maze";
        EXPECT_EQ(Stat("dungeonCartaPremioVinte"), prizes + 1);
        EXPECT_EQ(HallSupport::StoredCards(), cards + 1) << "the prize card stored";
        return board;
    }

    int _matches = 0;
    std::set<std::string> _entered;  // the doors a room was entered through
};

TEST_F(MazeMissionRun, KillAllThenFindFromTheBoard) {
    ASSERT_NO_FATAL_FAILURE(HallToBoard());
    Menu* board = BoardReady();
    ASSERT_NE(board, nullptr);

    // 1. A kill-all mission, its first room as it opens: the title, the figures, the minimap.
    const Menu::Mission* killAll = FirstOf(*board, Mode::kKillThemAll);
    ASSERT_NE(killAll, nullptr);
    const std::string killAllName = killAll->_name;
    ASSERT_NO_FATAL_FAILURE(Accept(*board, *killAll));
    const std::string killAllFile = Menu::CurrentMission()->MazeFileName();
    EXPECT_EQ(killAllFile, Menu::Mission::FileNameOf(killAllName) + ".dat")
        << "the maze stored under its name";
    EXPECT_TRUE(Util_File::Exists(killAllFile, true));
    ASSERT_TRUE(In("DungeonGame"));
    EXPECT_EQ(driver->Find("DungeonGame/UI/Title")->GetComponent<TextMesh>()->text, killAllName);
    EXPECT_FALSE(Maze()->Avatars().empty());
    LayoutCheck::Stop("maze-room");

    // The information box names the mission and gives the room back.
    LayoutCheck::StopAtBox(*driver, "maze-info", {.open = [&] {
        Tap("DungeonGame/UI/ButtonInfo");
        ASSERT_TRUE(Maze()->_messageBox);
        EXPECT_EQ(Maze()->_messageBox->Find("Caption")->GetComponent<TextMesh>()->Text(), killAllName);
        EXPECT_FALSE(Maze()->Enable());
        driver->Step(30);
    }});
    EXPECT_TRUE(Maze()->Enable());

    // Every room walked, every opponent beaten, until the completion takes the player to the board.
    int rooms = 0;
    for (const auto& room : Map()->_data._rooms) rooms += room != nullptr;
    int entered = 1;
    bool minimapShown = false;
    while (In("DungeonGame")) {
        ASSERT_NO_FATAL_FAILURE(ClearRoom());
        if (!In("DungeonGame")) break;
        bool found = false;
        const auto path = PathToUnvisited(&found);
        ASSERT_TRUE(found) << "every room visited and cleared, and the mission not complete";
        for (const auto& [x, y] : path) {
            ASSERT_NO_FATAL_FAILURE(GoThrough(x, y));
            if (!In("DungeonGame")) break;
        }
        ++entered;
        if (In("DungeonGame") && entered == rooms && !minimapShown) {
            // The last room: every room of the maze a visited cell on the minimap, this one blinking.
            minimapShown = true;
            driver->Step(10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    const std::string cell =
                        "DungeonGame/UI/MiniMap/Nodes/Cell" + std::to_string(x) + "_" + std::to_string(y);
                    auto* sprite = driver->Find(cell)->GetComponent<Sprite>();
                    Node* room = Map()->GetRoom(x, y);
                    EXPECT_EQ(sprite->rendererEnabled, room != nullptr) << cell;
                    if (room && room != Map()->GetCurrentRoom()) {
                        EXPECT_EQ(sprite->color, KOTRIL_DungeonMapUI::kVisited) << cell;
                    }
                }
            LayoutCheck::Stop("maze-minimap");
        }
    }
    EXPECT_EQ(entered, rooms) << "each room entered once from the walk";
    EXPECT_TRUE(minimapShown);
    EXPECT_EQ(Stat("dungeonMissioniCompletate"), 1);
    EXPECT_EQ(Stat("dungeonAvversariSconfitti"), _matches);
    board = BoardAfterCompletion(killAllName, killAllFile);
    ASSERT_NE(board, nullptr);

    // 2. A find mission, completed through its chests.
    // The fewest objects that still make a found-object pop-up before the completion.
    const Menu::Mission* find = nullptr;
    for (const Menu::Mission& m : board->_currentMissions)
        if (m._mode == Mode::kFindObjects && m._findObjectsCount >= 2 &&
            (!find || m._findObjectsCount < find->_findObjectsCount))
            find = &m;
    ASSERT_NE(find, nullptr) << "a find mission of several objects";
    const std::string findName = find->_name;
    ASSERT_NO_FATAL_FAILURE(Accept(*board, *find));
    // A maze of fewer chests than the board asked for lowers the count to them.
    const int toFind = Menu::CurrentMission()->_findObjectsCount;
    ASSERT_GE(toFind, 1);
    const std::string findFile = Menu::CurrentMission()->MazeFileName();
    EXPECT_EQ(findFile, Menu::Mission::FileNameOf(findName) + ".dat");
    EXPECT_TRUE(Util_File::Exists(findFile, true));
    EXPECT_EQ(driver->Find("DungeonGame/UI/Title")->GetComponent<TextMesh>()->text, findName)
        << "each new maze shows its title";
    int foundObjects = 0;
    bool popupShown = false;
    while (In("DungeonGame")) {
        ASSERT_NO_FATAL_FAILURE(ClearRoom());
        if (!In("DungeonGame")) break;
        if (auto* chest = Maze()->_tesoro ? Maze()->_tesoro->GetComponent<KOTRIL_Forziere>() : nullptr;
            chest && chest->GetState() != KOTRIL_Forziere::State::kUsed) {
            ASSERT_TRUE(
                driver->RunUntil([&] { return chest->GetState() == KOTRIL_Forziere::State::kUnLock; }, 5));
            const bool prize = Map()->GetCurrentRoom()->_bonus == KOTRIL_TypeBonus::kBonus;
            ASSERT_NO_FATAL_FAILURE(PanToShow(Maze()->_tesoro.Get()));
            TapOn(Maze()->_tesoro.Get());
            if (prize) {
                ++foundObjects;
                if (foundObjects == toFind) {
                    // The last object: the completion's note, then the board.
                    ASSERT_TRUE(driver->RunUntil([] { return Maze()->_tutorial != nullptr; }, 5));
                    GameObject* note = Maze()->_tutorial.Get();
                    EXPECT_EQ(HallSupport::ReadOverlay(
                                  *driver, Ref<KOTRIL_Tutorial>(note->GetComponent<KOTRIL_Tutorial>())),
                              std::vector<std::string>{Util_Texts::getText(3123)});
                } else {
                    ASSERT_TRUE(driver->RunUntil(
                        [] { return GameObject::FindObjectOfType<KOTRIL_DungeonMissionObject>() != nullptr; },
                        2));
                    EXPECT_EQ(Menu::CurrentMission()->_findObjectsCount, toFind - foundObjects);
                    if (!popupShown) {
                        popupShown = true;
                        driver->Step(40);
                        LayoutCheck::Stop("maze-found-object", {kFarDoors});
                    }
                }
            } else {
                ASSERT_TRUE(Maze()->_messageBox) << "an empty chest says so";
                TapOn(Maze()->_messageBox->Find("OK"));
            }
            ASSERT_TRUE(
                TapUntil([&] { return In("DungeonMenu") || (In("DungeonGame") && Maze()->Enable()); }, 20));
            if (!In("DungeonGame")) break;
        }
        bool found = false;
        const auto path = PathToUnvisited(&found);
        ASSERT_TRUE(found) << "every room visited, " << foundObjects << " of " << toFind << " found";
        for (const auto& [x, y] : path) {
            ASSERT_NO_FATAL_FAILURE(GoThrough(x, y));
            if (!In("DungeonGame")) break;
        }
    }
    EXPECT_EQ(foundObjects, toFind);
    EXPECT_TRUE(popupShown);
    EXPECT_EQ(Stat("dungeonMissioniCompletate"), 2);
    board = BoardAfterCompletion(findName, findFile);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(_entered, (std::set<std::string>{"DoorDown", "DoorLeft", "DoorRight", "DoorUp"}))
        << "the two walks take every kind of door";
}

}  // namespace
