// The maze scene from room to room, offline: a new maze, doors open and closed, a challenge, and a record
// found cut.
#include <gtest/gtest.h>

#include "accounts/avatar.h"
#include "core/form_message_box.h"
#include "core/model/player.h"
#include "foundation/texts.h"
#include "maze_fixture.h"
#include "platform/headless/headless_touch.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_control.h"
#include "support/hall_support.h"

namespace {

using Opponent = KOTRIL_DungeonMapNodeAvatar;

// Plays the maze by taps and checks what survives from one scene load to the next. Changing room
// reloads the scene, so a test notes Loads() before it acts and then waits with ReloadRoom for the
// load that follows. What links the loads is the stored maze record together with static state:
// the last room in Main and the current enemy in KOTRIL_GameData. The damaged-record tests spoil
// the stored text or the current cell and then boot, expecting a new maze in its place.
class MazeWalk : public MazeFixture {
protected:
    // Returns an empty list when there is no scene or no overlay, so a missing tutorial fails the
    // comparison instead of crashing the test.
    std::vector<std::string> ReadTutorial() {
        GameObject* overlay = Maze() && Maze()->_tutorial ? Maze()->_tutorial.Get() : nullptr;
        if (!overlay) return {};
        return HallSupport::ReadOverlay(*driver,
                                        Ref<KOTRIL_Tutorial>(overlay->GetComponent<KOTRIL_Tutorial>()));
    }
    // Builds a path below the room's view: "DoorLeft" with "Open" gives
    // "DoorLeft/IconDoorOpenClose/Open".
    GameObject* DoorIcon(const char* door, const char* icon) {
        return View()->GetGameObject()->Find(std::string(door) + "/IconDoorOpenClose/" + icon);
    }
};

TEST_F(MazeWalk, NewMazeStartsBottomMiddleWithItsTitleOnce) {
    // Planted so that the later check proves the file was removed, not just that it was never
    // there.
    PlayerPrefs::SetString(Main::kCameraFile, "stale");
    StartMission(DungeonMissionMode::kKillThemAll);
    // No maze was stored for this mission, so the scene has to grow one itself.
    ASSERT_TRUE(OpenRoom());
    EXPECT_EQ(Map()->_data._currentRoomX, 5);
    EXPECT_EQ(Map()->_data._currentRoomY, 9);
    EXPECT_FALSE(Util_File::Exists(Main::kCameraFile, true));
    // The new maze is on record as soon as the room is open, before any move.
    EXPECT_TRUE(Util_File::Exists(KOTRIL_DungeonMenu::CurrentMission()->MazeFileName(), true));
    EXPECT_FALSE(Maze()->Avatars().empty());
    EXPECT_EQ(Maze()->EntryDoor(), nullptr);
    GameObject* title = driver->Find("DungeonGame/UI/Title");
    EXPECT_TRUE(title->ActiveSelf());
    EXPECT_EQ(title->GetComponent<TextMesh>()->text, "La prova");
    // The shadow is a second text object and has to carry the same words as the title.
    EXPECT_EQ(title->Find("Shadow")->GetComponent<TextMesh>()->text, "La prova");
    EXPECT_FALSE(Main::_showOnceTitle);

    const int before = Loads();
    // This scene leads back to "DungeonGame", so loading it stands for returning to the same maze.
    SceneManager::LoadScene("FakeDungeonGame");
    ASSERT_TRUE(ReloadRoom(before));
    EXPECT_FALSE(driver->Find("DungeonGame/UI/Title")->ActiveSelf()) << "once per maze";
}

TEST_F(MazeWalk, OpenDoorLoadsTheNextRoomAndKeepsTheOneLeft) {
    StartMission(DungeonMissionMode::kKillThemAll);
    // A room marked empty has its doors open from the start, so the tap needs no waiting.
    StoreMaze({{4, 9}, {5, 9}}, {5, 9}, [](KOTRIL_DungeonMap& map) { map.GetRoom(5, 9)->_roomEmpty = true; });
    ASSERT_TRUE(OpenRoom());
    const int before = Loads();
    Tap(DoorIcon("DoorLeft", "Open"));
    EXPECT_FALSE(Maze()->Enable()) << "locked while the room changes";
    ASSERT_TRUE(ReloadRoom(before));
    // One move must cost exactly one load of the room.
    EXPECT_EQ(Loads(), before + 1);
    EXPECT_EQ(Map()->_data._currentRoomX, 4);
    EXPECT_EQ(Main::_lastRoomX, 5);
    EXPECT_EQ(Main::_lastRoomY, 9);
    EXPECT_TRUE(Here()->IsVisited());
    // The player went left from (5, 9) to (4, 9), so the way in is the new room's right door.
    EXPECT_EQ(Maze()->EntryDoor(), View()->Right());
    // A second map object reads the record from storage, so the check does not rest on the map in
    // memory. Its name is set before Load because it tells which record to read.
    KOTRIL_DungeonMap stored(10, 10);
    stored._nameDungeon = KOTRIL_DungeonMenu::CurrentMission()->_file;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored._data._currentRoomX, 4) << "the move is saved";
}

TEST_F(MazeWalk, ClosedDoorExplainsItselfAndShakes) {
    StartMission(DungeonMissionMode::kKillThemAll);
    // A live opponent and an unvisited room behind the door together keep it closed.
    StoreMaze({{4, 9}, {5, 9}}, {5, 9},
              [](KOTRIL_DungeonMap& map) { map.GetRoom(5, 9)->_avatars = {std::make_shared<Opponent>(2)}; });
    ASSERT_TRUE(OpenRoom());
    Tap(DoorIcon("DoorLeft", "Close"));
    EXPECT_TRUE(View()->Left()->IsShaking());
    EXPECT_FALSE(Maze()->Enable());
    EXPECT_EQ(ReadTutorial(), std::vector<std::string>{Util_Texts::getText(3130)});
    // Input stays locked while the text is up and is back two frames after it has been read.
    driver->Step(2);
    EXPECT_TRUE(Maze()->Enable());
    EXPECT_EQ(Map()->_data._currentRoomX, 5);
}

TEST_F(MazeWalk, ChallengeHandsTheOpponentToTheDeckScreen) {
    StartMission(DungeonMissionMode::kKillThemAll);
    StoreMaze({{5, 9}}, {5, 9}, [](KOTRIL_DungeonMap& map) {
        map.GetRoom(5, 9)->_avatars = {std::make_shared<Opponent>(KOTRIL_DungeonTotemType::kWater)};
    });
    ASSERT_TRUE(OpenRoom());
    ASSERT_EQ(Maze()->Avatars().size(), 1u);
    // Keeps a share of the record, so that the pointer taken before the tap can be compared after
    // it.
    const auto opponent = Here()->_avatars[0];
    Tap(Maze()->Avatars()[0].Get());
    EXPECT_FALSE(Maze()->Enable());
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyData(), opponent->_data) << "the room's very record";
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyID, opponent->_ID);
    // 33 is the head that RemoteAvatarHead gives for the water totem.
    EXPECT_EQ(KOTRIL_GameData::Instance()->PlayerRemoteAvatar(), 33);
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenuDeck"; }, 3));
}

// Five land animals for the match, in the stored offline deck.
std::string OfflineDeck() {
    std::string cards;
    // These IDs have to agree with the "@101@102@103@104@105" strings used for the match, and
    // their number with the count attribute below.
    for (int id = 101; id <= 105; ++id)
        cards +=
            "<card id=\"" + std::to_string(id) +
            "\" grender=\"m\" id_text=\"4001\" type=\"l\" animal_png=\"bear\" background_png=\"bg_land\" "
            "attack=\"12\" defense=\"9\" exp=\"1\" multi_exppet=\"1\" multi_expadult=\"1\" "
            "multi_expevolved=\"1\" att_max=\"20\" def_max=\"16\" exp_progress=\"0\" "
            "feeding_count_bread=\"0\" feeding_count_water=\"0\" digital=\"1\"/>";
    return "<result><deck><cards count=\"5\">" + cards + "</cards></deck></result>";
}

TEST_F(MazeWalk, WonMatchBringsBackTheSameRoomWithTheOpponentRetired) {
    KOTRIL_GameData::userDeck = OfflineDeck();
    // The same text goes into the static and the preferences, so both sources give the same five
    // cards.
    PlayerPrefs::SetString("user_deck", KOTRIL_GameData::userDeck);
    StartMission(DungeonMissionMode::kKillThemAll);
    const KOTRIL_DungeonGameData::CardPack* pack = content->GetCardPackByName("pack0");
    ASSERT_NE(pack, nullptr);
    // Each opponent gets items 0 to 4 of the pack, since a match is played with five cards a side.
    StoreMaze({{4, 9}, {5, 9}}, {5, 9}, [pack](KOTRIL_DungeonMap& map) {
        map.GetRoom(5, 9)->_avatars = {std::make_shared<Opponent>(2), std::make_shared<Opponent>(5)};
        for (const auto& opponent : map.GetRoom(5, 9)->_avatars)
            for (int i = 0; i < 5; ++i) {
                // A new object for every card, so the two opponents share no card state.
                opponent->_cards.push_back(std::make_shared<KOTRIL_CardProperties>());
                opponent->_cards.back()->InitFromString(pack->Item(i));
            }
    });
    // A last room that differs from the current one shows later whether the return from the match
    // overwrote it.
    Main::_lastRoomX = 4;
    Main::_lastRoomY = 9;
    ASSERT_TRUE(OpenRoom());
    auto* record = KOTRIL_GameData::Instance()->Player();
    auto properties = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    properties->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    record->Properties(properties);
    // This ID becomes the prefix of the statistic read at the end, "57dungeonAvversariSconfitti".
    record->SetID(57);
    KOTRIL_ServerControl::Instance()->Deck_Load("57");
    // The deck arrives some frames after the request, so the test waits for it before going on to
    // the match.
    ASSERT_TRUE(driver->RunUntil([] { return KOTRIL_ServerControl::Instance()->IsDeckLoaded(); }, 3));
    // The second opponent is chosen so that retiring the wrong one, such as simply the first,
    // would be noticed.
    const auto beaten = Here()->_avatars[1];
    GameObject* figure = nullptr;
    // The figure is found through its record, so the test does not depend on the order of
    // Avatars().
    for (const auto& f : Maze()->Avatars())
        if (f->GetComponent<KOTRIL_Avatar>()->DataDungeon() == beaten) figure = f.Get();
    Tap(figure);
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenuDeck"; }, 3));

    // What the deck screen leaves for the match once five cards are chosen.
    KOTRIL_GameData::Instance()->MatchId(-2);
    KOTRIL_GameData::Instance()->MatchCardsId("@101@102@103@104@105");
    // The chosen cards are left in two places, the game data and the preferences, with the same
    // text in both.
    PlayerPrefs::SetString("_dungeon_player_cards", "@101@102@103@104@105");
    // The match's first-run overlays would wait for a hand.
    for (const char* seen : {"_tutorial5", "_tutorial6", "_tutorial7", "_tutorialCoins"})
        PlayerPrefs::SetInt(seen, 1);
    SceneManager::LoadScene("FakeGame");
    // The button has to be active before it is tapped, and the match may need up to 30 seconds to
    // get there.
    ASSERT_TRUE(driver->RunUntil([this] { return driver->IsActive("Game/SkipAndWin"); }, 30));
    // Counted only now, so that the load awaited below is the one that follows the match.
    const int before = Loads();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Game/SkipAndWin"));
    ASSERT_TRUE(ReloadRoom(before, 120));

    EXPECT_EQ(Map()->_data._currentRoomX, 5) << "the same room";
    EXPECT_EQ(Main::_lastRoomX, 4);
    ASSERT_EQ(Here()->_avatars.size(), 2u);
    EXPECT_TRUE(Here()->_avatars[1]->_defeat);
    EXPECT_FALSE(Here()->_avatars[0]->_defeat);
    // The beaten opponent stays in the room's list of two but is no longer among the figures that
    // can be pressed.
    ASSERT_EQ(Maze()->Avatars().size(), 1u);
    EXPECT_EQ(Maze()->Avatars()[0]->GetComponent<KOTRIL_Avatar>()->DataDungeon(), Here()->_avatars[0]);
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyID, 0u) << "shown beaten once";
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyData(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("57dungeonAvversariSconfitti", 0), 1);
}

TEST_F(MazeWalk, NothingAnswersWhileABoxIsOpen) {
    StartMission(DungeonMissionMode::kKillThemAll);
    StoreMaze({{4, 9}, {5, 9}}, {5, 9},
              [](KOTRIL_DungeonMap& map) { map.GetRoom(5, 9)->_avatars = {std::make_shared<Opponent>(2)}; });
    ASSERT_TRUE(OpenRoom());
    Tap(driver->Find("DungeonGame/UI/ButtonExit"));
    ASSERT_NE(Maze()->_messageBox, nullptr);
    auto* box = Maze()->_messageBox->GetComponent<KOTRIL_FormMessageBox>();
    EXPECT_EQ(box->_text->text, Util_Texts::getText(20041) + "\n" + Util_Texts::getText(20042));
    // The figure and the door would normally start a challenge and a tutorial; with the box up,
    // neither tap may leave a trace.
    Tap(Maze()->Avatars()[0].Get());
    Tap(DoorIcon("DoorLeft", "Close"));
    EXPECT_EQ(KOTRIL_GameData::DungeonCurrentEnemyData(), nullptr);
    EXPECT_EQ(Maze()->_tutorial, nullptr);
    // Refusing closes the box and unlocks the room, so the exit can be pressed a second time.
    Tap(Maze()->_messageBox->Find("NO"));
    EXPECT_TRUE(Maze()->Enable());
    EXPECT_EQ(Maze()->_messageBox, nullptr);
    Tap(driver->Find("DungeonGame/UI/ButtonExit"));
    Tap(Maze()->_messageBox->Find("OK"));
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "FakeDungeonMenu"; }, 3));
}

TEST_F(MazeWalk, CutRecordIsRebuiltAndTheSceneLoadedOnce) {
    StartMission(DungeonMissionMode::kKillThemAll);
    StoreMaze({{4, 9}, {5, 9}}, {5, 9});
    const std::string record = KOTRIL_DungeonMenu::CurrentMission()->MazeFileName();
    const std::string text = PlayerPrefs::GetString(Util_File::TAG() + record, "");
    // Half of an empty text would still be empty, and the test would then be about a missing
    // record instead of a cut one.
    ASSERT_FALSE(text.empty());
    PlayerPrefs::SetString(Util_File::TAG() + record, text.substr(0, text.size() / 2));
    driver->Boot("DungeonGame");
    ASSERT_TRUE(driver->RunUntil([] { return Main::Instance() && Main::Instance()->Enable(); }, 8));
    const auto& history = SceneManager::History();
    // Taking end() - 3 below is only valid with at least three entries.
    ASSERT_GE(history.size(), 3u);
    // The first load meets the cut record, the scene in between sends it back, and the second load
    // plays the new maze. A further rebuild would lengthen this tail.
    EXPECT_EQ(std::vector<std::string>(history.end() - 3, history.end()),
              (std::vector<std::string>{"DungeonGame", "FakeDungeonGame", "DungeonGame"}));
    EXPECT_FALSE(Maze()->Rebuilt()) << "the new record reads";
    EXPECT_TRUE(Util_File::Exists(record, true));
}

}  // namespace

namespace {

// A record that cannot be played (cut short, or its current cell holds no room) is rebuilt as a new maze
// with the mission's own room target, never a fixed one.
TEST_F(MazeWalk, ADamagedRecordIsRebuiltWithTheMissionsOwnRooms) {
    using T = DungeonMissionType;
    // The lowest and highest room target for each mission type. The ranges do not overlap, so a
    // target taken from another type falls outside.
    const struct {
        T type;
        int low, high;
    } types[] = {{T::kEasy, 3, 4}, {T::kNormal, 6, 7}, {T::kHard, 10, 13}};
    for (const auto& t : types) {
        for (const bool cut : {true, false}) {
            SCOPED_TRACE(std::string(DungeonMissionTypeName(t.type)) +
                         (cut ? " cut" : " empty current cell"));
            StartMission(DungeonMissionMode::kKillThemAll, 0, t.type);
            StoreMaze({{4, 9}, {5, 9}}, {5, 9}, [cut](KOTRIL_DungeonMap& map) {
                // Only the current position is moved, so the record is still whole and can be
                // read; it is the cell it points to that is empty.
                if (!cut) map._data._currentRoomX = 2;  // (2, 9): no room there
            });
            const std::string record = KOTRIL_DungeonMenu::CurrentMission()->MazeFileName();
            if (cut) {
                const std::string text = PlayerPrefs::GetString(Util_File::TAG() + record, "");
                PlayerPrefs::SetString(Util_File::TAG() + record, text.substr(0, text.size() / 2));
            }
            const int loads = Loads();
            driver->Boot("DungeonGame");
            // Waits for two loads, since the first one meets the damaged record. Waiting for an
            // enabled scene alone could end before the rebuilt maze is shown.
            ASSERT_TRUE(driver->RunUntil(
                [&] { return Loads() >= loads + 2 && Main::Instance() && Main::Instance()->Enable(); }, 8));
            EXPECT_GE(Map()->MaxRooms(), t.low);
            EXPECT_LE(Map()->MaxRooms(), t.high);
            // A hard stop, because the door count below is read through this pointer.
            ASSERT_NE(Here(), nullptr);
            EXPECT_NE(View(), nullptr) << "the room is shown";
            EXPECT_GT(Here()->DoorsCount(), 0) << "a door to leave by";
            EXPECT_TRUE(Util_File::Exists(record, true));
        }
    }
}

}  // namespace
