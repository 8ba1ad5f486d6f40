// The arena of masters, headless and seeded: a new ladder, the masters' levels, won and lost matches,
// the chest and its prize, the stored ladder and a corrupt one, and presses on the slots.
#include "dungeon/dungeon_arena.h"

#include <set>

#include "accounts/avatar_enemy_profile_dungeon.h"
#include "core/form_message_box.h"
#include "core/records/deck.h"
#include "dungeon/dungeon_arena_scene.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "dungeon/forziere.h"
#include "foundation/camera_blur.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_fixture.h"
#include "shop/pieces/purchaser.h"
#include "support/dungeon_support.h"

namespace {

using Arena = KOTRIL_DungeonArena;
using Chest = KOTRIL_Forziere;

// A card as one line of fields, each led by '@'. The fourth field, here "l", is the family letter,
// which the test of the five families swaps to get one line per family.
constexpr const char* kWolf = "@1@f@4502@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1";

// The arena's fixture: player 7 logged on with six cards, a card pack for the masters to draw
// from, and helpers that rebuild the scene over the stored ladder. The ladder lives in storage and
// the match's outcome in static flags, so a test sets those two and then calls Open.
class ArenaTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // These statics outlive a scene and a test; a win or a reset left over from another test
        // would change the first ladder opened here.
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = false;
        KOTRIL_GameData::DUNGEONARENARESET = false;
        KOTRIL_GameData::DungeonArenaCurrentEnemy.reset();
        Arena::_destroyMaster = false;
        Object::Destroy(control->GetGameObject());
        LogOn(7);
        auto& deck = game->Player()->Deck();
        deck.CreateDeck(std::string(kWolf) + "\n" + kWolf + "\n" + kWolf + "\n" + kWolf + "\n" + kWolf +
                        "\n" + kWolf + "\n");
        // One level for each of the six cards made above. The best five, 40, 35, 30, 30 and 25,
        // add up to 160, a mean of 32; the 10 is there to be left out. The loop below indexes this
        // array by card, so a seventh card would need a seventh level.
        const int levels[] = {30, 25, 40, 30, 35, 10};
        for (std::size_t i = 0; i < deck.Cards().size(); ++i) deck.Cards()[i]->Experience(levels[i]);
        AddDungeonPack(*InstallDungeonData(), "pack0", {kWolf, kWolf, kWolf});
        // The tag is the prefix of the player's stored names, as in "7_ArenaDestroyMaster" below,
        // so it has to agree with the player logged on.
        Util_File::UseTag("7");
        driver->Step(1);
    }
    // Clears the statics and the tag that the tests set, before the base fixture takes its own
    // world down.
    void TearDown() override {
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = false;
        KOTRIL_GameData::DUNGEONARENARESET = false;
        KOTRIL_GameData::DungeonArenaCurrentEnemy.reset();
        KOTRIL_GameData::ARENAMODE = false;
        Util_File::UseTag("");
        ServerFixture::TearDown();
    }
    // Builds the scene afresh (a return from the match or the board) and runs it until it takes input.
    Arena* Open() {
        // The old scene has to be gone before another object named "DungeonArena" is made, since
        // the helpers find objects by that path.
        if (root) Object::Destroy(root.Get());
        driver->Step(1);
        GameObject* g = GameObject::Create("DungeonArena");
        root = g;
        arena = DungeonArenaScene::Build(g);
        // Reset before the listener is added, so that only the scene just built can set it.
        started = false;
        arena->_startFinished.AddListener([this] { started = true; }, g);
        // Both conditions count: the start sequence has reported its end and the exit button is
        // on. It is EXPECT because a gtest ASSERT cannot be used in a function that returns a
        // value; after a timeout the test goes on with the arena as it stands.
        EXPECT_TRUE(RunUntil([&] { return started && TakesInput(); }, 60 * 20));
        return arena;
    }
    // The exit button's enabled state stands for the whole arena's input here; tests wait on it
    // and also check that windows switch it off.
    bool TakesInput() const { return arena->_buttonExit->Enabled(); }
    // A won match against the current master, then back in the arena.
    void Win() {
        // The win counts for the ladder's stored current master, so StoreAt before this chooses
        // who is beaten: StoreAt(3) and then Win() brings up master 4.
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = true;
        Open();
    }
    // The stored ladder moved on to master `m` (beaten when `defeat`).
    void StoreAt(int m, bool defeat = false) {
        // Changes the live arena and saves it, so an arena must be open. The master's cards and
        // name stay those of the master already loaded, and the scene shows the change only after
        // the next Open.
        arena->_currentMaster = m;
        arena->_master->_defeat = defeat;
        auto file = Util_File::OpenWrite(Arena::kArenaFile, 32768);
        arena->Save(*file);
        file->Close(true, false);
    }
    std::string Text(const char* path) const {
        return driver->Find(std::string("DungeonArena/") + path)->GetComponent<TextMesh>()->text;
    }
    // The title expected for zero-based master `line` when no mission names the arena. Masters 6
    // and 7 have texts of their own; the others get a number counted from one, so Title(0) ends in
    // " 1" and Title(5) in " 6".
    std::string Title(int line) const {
        return Util_Texts::getText(30312) + "\n" +
               (line == 6   ? Util_Texts::getText(30316)
                : line == 7 ? Util_Texts::getText(30317)
                            : Util_Texts::getText(30311) + " " + std::to_string(line + 1));
    }
    // The whole place of a master, which goes once he is beaten. A master still to come keeps his
    // slot but not his figure, so the tests ask for the two separately.
    bool SlotShown(int m) const {
        return driver->IsActive("DungeonArena/Masters/Master" + std::to_string(m));
    }
    bool FigureShown(int m) const {
        return driver->IsActive("DungeonArena/Masters/Master" + std::to_string(m) + "/Master");
    }
    // Press and release fall in different frames, as a real touch would, and two more frames let
    // the arena react before the test looks.
    void Press(const std::string& path) {
        driver->PressOn("DungeonArena/" + path);
        driver->Step(1);
        driver->ReleaseOn("DungeonArena/" + path);
        driver->Step(2);
    }

    // The Ref can be tested after the scene is destroyed, and tests that destroy it themselves
    // empty it so that Open does not do so again. `arena` is a plain pointer: between destroying
    // the root and the next build it must not be used.
    Ref<GameObject> root;
    Arena* arena = nullptr;
    bool started = false;
};

TEST_F(ArenaTest, ANewLadderHasEightDistinctLooksAndNamesAndShowsItsFirstMaster) {
    Open();
    // A set drops duplicates, so a size of 8 proves the entries distinct, and its first and last
    // elements are the smallest and largest for the range checks.
    std::set<int> looks(arena->_currentAvatars.begin(), arena->_currentAvatars.end());
    std::set<int> names(arena->_currentAvatarsName.begin(), arena->_currentAvatarsName.end());
    ASSERT_EQ(looks.size(), 8u);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_GE(*looks.begin(), 0);
    // Looks run from 0 to 17 and names from 0 to 48; the corrupt ladders further down use 18 and
    // 49, the first values past these ends.
    EXPECT_LE(*looks.rbegin(), 17);
    EXPECT_GE(*names.begin(), 0);
    EXPECT_LE(*names.rbegin(), 48);
    EXPECT_EQ(arena->_currentMaster, 0);
    EXPECT_EQ(arena->_master->_dungeonGfxID, arena->_currentAvatars[0]);
    EXPECT_EQ(Text("Counter"), "1/8");
    EXPECT_EQ(Text("Title"), Title(0)) << "without a mission record the title has no name";
    EXPECT_TRUE(FigureShown(0));
    EXPECT_FALSE(FigureShown(1));
    EXPECT_TRUE(Util_File::Exists(Arena::kArenaFile, true));

    // The board's arena mission names the title; the board's names already begin with the arena's word,
    // which the title then says once.
    const std::string arenaWord = Util_Texts::getText(30312);
    // Each pair is a mission's name and the title it should give. The third name begins with the
    // arena's word only as part of a longer word, so nothing is dropped and the title carries
    // both.
    const std::pair<std::string, std::string> missionNames[] = {
        {arenaWord + " of Ash", arenaWord + " of Ash"},
        {"of Ash", arenaWord + " of Ash"},
        {arenaWord + "s of Ash", arenaWord + " " + arenaWord + "s of Ash"}};
    for (const auto& [name, title] : missionNames) {
        KOTRIL_DungeonMenu::Mission mission;
        mission._name = name;
        mission._type = DungeonMissionType::kArena;
        mission._mode = DungeonMissionMode::kArena;
        // This is the board's mission record, stored under a different name from the ladder. The
        // ladder is left alone, so each reopening still shows master 0 and the second line ends in
        // " 1".
        auto file = Util_File::OpenWrite(KOTRIL_DungeonMenu::kArenaFile, 4096);
        mission.Save(*file);
        file->Close(true, false);
        Open();
        EXPECT_EQ(Text("Title"), title + "\n" + Util_Texts::getText(30311) + " 1") << name;
    }
}

TEST_F(ArenaTest, MastersGrowFromTheDecksFiveBestLevels) {
    Open();  // best five: 40, 35, 30, 30, 25, mean 32
    StoreAt(3);
    Win();
    // The cards checked belong to the master the win brought up; StoreAt alone would have kept the
    // cards of the one before.
    ASSERT_EQ(arena->_currentMaster, 4);
    // Master 4 is drawn around 32 + 4 / 4 = 33, from five below to one above: 28 to 34.
    for (const auto& card : arena->_master->_cards) {
        EXPECT_GE(card->Exp(), 28);
        EXPECT_LE(card->Exp(), 34);
    }
    StoreAt(6);
    Win();
    ASSERT_EQ(arena->_currentMaster, 7);
    int sum = 0;
    for (const auto& card : arena->_master->_cards) sum += card->Exp();
    // The last master's own level is the whole-number mean of his cards plus two: cards adding up
    // to 163 give 163 / 5 = 32, so 34.
    EXPECT_EQ(arena->_master->_data->_exp, sum / 5 + 2);
    EXPECT_GE(arena->_master->_partiteVinte, arena->_master->_data->_exp);
}

TEST_F(ArenaTest, MastersDrawTheirCardsFromTheFiveFamiliesAroundTheBaseLevel) {
    // One line of each family at its own position; the prehistoric line at 0 is also what any range
    // outside the five families gives.
    using Family = KOTRIL_DungeonGameData::CardPack::Type;
    // A reference into the shared dungeon data, changed before the first Open because opening a
    // new ladder already draws the first master's cards.
    auto& pack = KOTRIL_DungeonGameData::GetInstance()->_cardsPack["pack0"];
    pack._data.clear();
    // The order matters: a letter's place in this list is the position that the ranges below point
    // to, from "p" at 0 to "i" at 5.
    for (const char* code : {"p", "l", "a", "w", "f", "i"})
        pack._data.push_back(std::string("@1@f@4502@") + code +
                             "@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1");
    // Every family is first pointed at the "p" line, then families 1 to 5 get their own: family 3
    // gets the range 3 to 4, the "w" line. A draw with a wrong family therefore shows up as
    // prehistoric.
    for (int t = 0; t < 8; ++t) pack._rangeCardByType[static_cast<Family>(t)] = {0.0f, 1.0f};
    for (int t = 1; t <= 5; ++t)
        pack._rangeCardByType[static_cast<Family>(t)] = {static_cast<float>(t), static_cast<float>(t + 1)};

    std::set<int> families;
    Open();  // best five: 40, 35, 30, 30, 25, mean 32
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE(m);
        // Master 0 comes with the new ladder; each later one is reached by beating the one before,
        // so his cards are drawn by the arena's own step to the next master.
        if (m > 0) {
            StoreAt(m - 1);
            Win();
        }
        ASSERT_EQ(arena->_currentMaster, m);
        ASSERT_EQ(arena->_master->_cards.size(), 5u);
        // Whole-number division: masters 0 to 3 are drawn around 32, giving 27 to 33, and masters
        // 4 to 7 around 33, giving 28 to 34.
        const int a = 32 + m / 4;
        for (const auto& card : arena->_master->_cards) {
            families.insert(static_cast<int>(card->Type()));
            EXPECT_GE(card->Exp(), a - 5);
            EXPECT_LE(card->Exp(), a + 1);
        }
    }
    // Equality checks both sides: no card came from outside the five families, and each family
    // turned up at least once among the 40 cards drawn.
    EXPECT_EQ(families, (std::set<int>{1, 2, 3, 4, 5})) << "land to insects, never prehistoric";
}

TEST_F(ArenaTest, ANewPlayersMastersNeverShowANumberBelowZero) {
    // Fresh cards sit at level 0 or 1, so the masters' levels are drawn around 1.
    for (const auto& card : game->Player()->Deck().Cards()) card->Experience(1);
    // A failed ASSERT inside a lambda leaves only the lambda, so the test still goes on to the
    // next master.
    auto check = [this](int m) {
        ASSERT_EQ(arena->_currentMaster, m);
        const auto& master = *arena->_master;
        // With a mean of 1, five below the base is already negative: 1 - 5 = -4 for master 0 and 2
        // - 5 = -3 for master 4. The draw has to stop at zero.
        for (const auto& card : master._cards) EXPECT_GE(card->Exp(), 0) << "master " << m;
        EXPECT_GE(master._data->_exp, 0) << "master " << m;
        EXPECT_GE(master._partiteVinte, 0) << "master " << m;
        EXPECT_GE(master._partitePerse, 0) << "master " << m;
        EXPECT_GE(master._partitePareggiate, 0) << "master " << m;
    };
    Open();
    check(0);
    StoreAt(3);
    Win();
    check(4);
}

TEST_F(ArenaTest, AWonMatchUnlocksTheNextMasterWithItsCounterAndTitle) {
    struct Case {
        int from;
        std::string counter;
    };
    // From 0 the next title is a numbered one; from 5 and 6 the next masters are the two whose
    // titles have texts of their own.
    const Case cases[] = {{0, "2/8"}, {5, "7/8"}, {6, "8/8"}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        StoreAt(c.from);
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = true;
        Open();
        EXPECT_EQ(Text("Title"), Title(c.from + 1));
        // Left set, the flag would count the same match as another win the next time the arena
        // opens.
        EXPECT_FALSE(KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT) << "read and cleared";
        EXPECT_EQ(arena->_currentMaster, c.from + 1);
        EXPECT_EQ(Text("Counter"), c.counter);
        EXPECT_FALSE(SlotShown(c.from)) << "the beaten master is gone";
        EXPECT_TRUE(FigureShown(c.from + 1));
    }
}

TEST_F(ArenaTest, ALostMatchStartsANewLadderWhateverTheKeyHolds) {
    Open();
    StoreAt(4);
    // A leftover value from an earlier win. The lost match must still restart at master 0 and
    // write 0 here; the default of -1 in the last check tells a written 0 from a missing key.
    PlayerPrefs::SetInt("7_ArenaDestroyMaster", 1);
    KOTRIL_GameData::DUNGEONARENARESET = true;
    Open();
    EXPECT_EQ(arena->_currentMaster, 0);
    EXPECT_EQ(Text("Counter"), "1/8");
    EXPECT_TRUE(SlotShown(0));
    EXPECT_EQ(PlayerPrefs::GetInt("7_ArenaDestroyMaster", -1), 0);
}

TEST_F(ArenaTest, TheEighthWinOpensTheChestWhosePrizeEndsTheArena) {
    Open();
    Press("Treasure");
    EXPECT_TRUE(arena->_treasure->IsShaking()) << "a locked chest shakes when pressed";
    ASSERT_TRUE(driver->Exists("DungeonArena/Windows/MessageBox"));
    auto* box = driver->Find("DungeonArena/Windows/MessageBox")->GetComponent<KOTRIL_FormMessageBox>();
    EXPECT_EQ(box->_text->text, Util_Texts::getText(30310)) << "the locked chest";
    EXPECT_EQ(box->_buttonText->text, Util_Texts::getText(20059));
    EXPECT_FALSE(driver->IsActive("DungeonArena/Windows/MessageBox/NO")) << "an information box has OK alone";
    // Calls the button's handler directly; closing the box must also give the arena its input
    // back.
    box->OK();
    driver->Step(2);
    EXPECT_FALSE(driver->Exists("DungeonArena/Windows/MessageBox"));
    EXPECT_TRUE(TakesInput());

    // Index 7 is the eighth and last master, so this win has nobody to move on to and finishes the
    // arena instead.
    StoreAt(7);
    Win();
    ASSERT_TRUE(arena->_finished);
    EXPECT_EQ(Text("Title"), Util_Texts::getText(30312));
    ASSERT_TRUE(RunUntil([&] { return TakesInput(); }, 60 * 4)) << "input back once the chest is open";
    EXPECT_EQ(arena->_treasure->GetState(), Chest::State::kUnLock);

    Open();  // left before the chest was pressed
    EXPECT_TRUE(arena->_finished);
    EXPECT_EQ(Text("Title"), Util_Texts::getText(30312)) << "no master left to introduce";
    EXPECT_EQ(arena->_treasure->GetState(), Chest::State::kUnLock);
    EXPECT_FALSE(SlotShown(7));

    // Stores a mission record so that the check for its removal below means something; without it
    // the file would be missing from the start.
    auto file = Util_File::OpenWrite(KOTRIL_DungeonMenu::kArenaFile, 4096);
    KOTRIL_DungeonMenu::Mission().Save(*file);
    file->Close(true, false);
    // Stands in for the board's scene, so the test can see the arena leave by waiting for one
    // named object.
    SceneManager::Register("FakeDungeonMenu", [] { GameObject::Create("BoardStandIn"); });
    // Set by hand so that the last check can see the way out clear it.
    KOTRIL_GameData::ARENAMODE = true;
    Press("Treasure");
    EXPECT_TRUE(driver->Exists("DungeonArena/Windows/DungeonWinSpecialCardGame"));
    ASSERT_TRUE(RunUntil([&] { return driver->Exists("BoardStandIn"); }, 60 * 15));
    for (const char* name : {Arena::kArenaFile, KOTRIL_DungeonMenu::kArenaFile})
        EXPECT_FALSE(Util_File::Exists(name, true)) << name;
    EXPECT_FALSE(KOTRIL_GameData::ARENAMODE);
}

// A kill while a won master leaves and the next one comes (about three seconds): the win is stored before
// that, so the next start never offers the beaten master again; it goes on to the next one.
TEST_F(ArenaTest, AKillDuringTheUnlockNeverOffersTheBeatenMasterAgain) {
    Open();
    // Moments spread over the roughly three seconds of the unlock, early to late. Every round ends
    // with a working arena, which the next round's StoreAt puts back to master 4.
    for (const float seconds : {0.1f, 0.6f, 1.5f, 2.5f}) {
        SCOPED_TRACE(seconds);
        StoreAt(4);
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = true;  // back from the won match
        Object::Destroy(root.Get());
        driver->Step(1);
        // Built by hand because Open would wait until the unlock was over, and the kill has to
        // fall inside it.
        root = GameObject::Create("DungeonArena");
        arena = DungeonArenaScene::Build(root.Get());
        driver->RunFor(seconds);
        // The kill: the scene and the flag held in memory go.
        Object::Destroy(root.Get());
        root = {};
        // A new process starts with this flag off, so what follows can come only from the stored
        // ladder.
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = false;
        driver->Step(1);
        Open();
        // Exactly 5: a lost win would give 4, and a win counted again at the restart would give 6.
        EXPECT_EQ(arena->_currentMaster, 5);
        EXPECT_EQ(Text("Counter"), "6/8");
        EXPECT_FALSE(SlotShown(4)) << "the beaten master is gone";
        EXPECT_TRUE(FigureShown(5));
        // The new master must be stored as not beaten, or the next start would skip him too.
        EXPECT_FALSE(arena->_master->_defeat);
        EXPECT_EQ(Text("Title"), Title(5));
    }
}

// The chest's prize ends the arena when it is given: a kill before the pop-up closes does not leave the
// chest to open again.
TEST_F(ArenaTest, AKillAfterTheChestsPrizeLeavesNoChestToOpenAgain) {
    Open();
    // The last master is stored as already beaten, so the arena opens finished without a match
    // flag.
    StoreAt(7, true);
    Open();
    ASSERT_TRUE(arena->_finished);
    Press("Treasure");
    GameObject* popup = driver->Find("DungeonArena/Windows/DungeonWinSpecialCardGame");
    ASSERT_NE(popup, nullptr);
    // A Ref, because the pop-up may destroy itself during the wait; the condition tests it before
    // asking for its state.
    Ref<KOTRIL_DungeonWinSpecialCardGame> prize(popup->GetComponent<KOTRIL_DungeonWinSpecialCardGame>());
    // Given, and the card turned face up: the pop-up has seconds to go.
    ASSERT_TRUE(RunUntil(
        [&] { return !prize || prize->GetState() != KOTRIL_GameWinPrizeCard::State::kWaiting; }, 60 * 10));
    // The wait also ends if the pop-up has gone. Then the kill would come too late to test
    // anything, so this makes sure it was still up.
    ASSERT_TRUE(prize) << "still showing";
    Object::Destroy(root.Get());
    root = {};
    driver->Step(1);
    EXPECT_FALSE(Util_File::Exists(Arena::kArenaFile, true));
    Open();
    EXPECT_FALSE(arena->_finished) << "a new ladder";
    EXPECT_EQ(arena->_currentMaster, 0);
}

TEST_F(ArenaTest, TheStoredLadderRoundTripsAndACorruptOneGivesANewLadder) {
    Open();
    StoreAt(2);
    // Copies, since the next Open replaces the arena they are read from.
    const auto looks = arena->_currentAvatars;
    const auto names = arena->_currentAvatarsName;
    const int cardId = arena->_master->_cards[0]->ID();
    Open();
    EXPECT_EQ(arena->_currentAvatars, looks);
    EXPECT_EQ(arena->_currentAvatarsName, names);
    EXPECT_EQ(arena->_currentMaster, 2);
    EXPECT_EQ(arena->_master->_cards[0]->ID(), cardId);
    EXPECT_FALSE(SlotShown(0));
    EXPECT_FALSE(SlotShown(1));
    EXPECT_EQ(Text("Counter"), "3/8");

    // Field by field: count, 8 looks, current, id, master record, 8 names.
    struct Case {
        const char* name;
        std::function<void(Util_File&)> write;
    };
    // Makes a writer for a ladder in which one argument can be out of range. The arguments are
    // captured by value because the writer runs after this call has returned. The sound values,
    // look 3 and name 15, fit their lists without a duplicate, so only the field under test is
    // wrong.
    const auto ladder = [&](int count, int look, int current, int name, bool cut) {
        return [=, this](Util_File& f) {
            f.Write(count);
            for (int i = 0; i < 8; ++i) f.Write(i == 3 ? look : i);
            f.Write(current);
            f.Write(-1);
            // Ends the record after the id, so reading runs out at the master.
            if (cut) return;
            arena->_master->Write(f);
            for (int i = 0; i < 8; ++i) f.Write(i == 5 ? name : i + 10);
        };
    };
    // Each case breaks one thing: a count other than 8, a look of 18, a current master of 8, a
    // name of 49, each one past its limit, and a record that stops early.
    const Case cases[] = {
        {"look count", ladder(9, 3, 2, 15, false)},     {"look", ladder(8, 18, 2, 15, false)},
        {"current master", ladder(8, 3, 8, 15, false)}, {"name", ladder(8, 3, 2, 49, false)},
        {"cut short", ladder(8, 3, 2, 15, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = Util_File::OpenWrite(Arena::kArenaFile, 32768);
        c.write(*f);
        f->Close(true, false);
        LogCapture log;
        // A win the match settles over such a ladder marks nothing in it.
        const std::string stored = PlayerPrefs::GetString(Util_File::TAG() + Arena::kArenaFile);
        // Guards the comparison below: with a wrong key both reads would find nothing and still be
        // equal.
        ASSERT_FALSE(stored.empty());
        EXPECT_FALSE(Arena::StoreMasterBeaten());
        EXPECT_EQ(PlayerPrefs::GetString(Util_File::TAG() + Arena::kArenaFile), stored);
        Open();
        EXPECT_EQ(arena->_currentMaster, 0);
        EXPECT_EQ(Text("Counter"), "1/8");
        // The capture is made anew in each round, so the error counted belongs to this case's
        // ladder.
        EXPECT_GE(log.Count(LogLevel::kError), 1u);
        EXPECT_TRUE(Util_File::Exists(Arena::kArenaFile, true)) << "the new ladder is stored";
    }
    Util_File::RemoveFile(Arena::kArenaFile, true);
    EXPECT_FALSE(Arena::StoreMasterBeaten());
    EXPECT_FALSE(Util_File::Exists(Arena::kArenaFile, true)) << "no ladder is made up for a win";
}

TEST_F(ArenaTest, OnlyTheCurrentMastersFigureOpensItsProfile) {
    Open();
    StoreAt(1);
    Open();
    auto* blur = Util_CameraBlur::getInstance()->GetComponent<BlurEffect>();
    auto blurred = [&] { return blur->IsActiveAndEnabled(); };
    EXPECT_FALSE(blurred()) << "the arena shows clear while nothing is open over it";
    Press("Masters/Master3");  // locked
    Press("Masters/Master0");  // beaten
    EXPECT_FALSE(driver->Exists("DungeonArena/Windows/AvatarEnemyProfileDungeon"));
    EXPECT_TRUE(TakesInput());
    Press("Masters/Master1/Master");
    ASSERT_TRUE(driver->Exists("DungeonArena/Windows/AvatarEnemyProfileDungeon"));
    EXPECT_FALSE(TakesInput());
    EXPECT_TRUE(blurred()) << "the profile blurs the arena behind it";
    // Names are stored as indexes from 0 and their texts start at 32001, so index 48 is text
    // 32049.
    const std::string name = Util_Texts::getText(32001 + arena->_currentAvatarsName[1]);
    EXPECT_EQ(arena->_master->_data->_name, name);
    // Compares pointers: the match gets the arena's own master, not a copy of him.
    EXPECT_EQ(KOTRIL_GameData::DungeonArenaCurrentEnemy, arena->_master) << "handed to the match";
    auto* profile = driver->Find("DungeonArena/Windows/AvatarEnemyProfileDungeon")
                        ->GetComponent<KOTRIL_AvatarEnemyProfileDungeon>();
    profile->OnExit.Raise();
    driver->Step(2);
    EXPECT_FALSE(driver->Exists("DungeonArena/Windows/AvatarEnemyProfileDungeon"));
    EXPECT_TRUE(TakesInput());
    // The blur may take a while to clear, so it is checked only after 90 more frames, though input
    // is back after two.
    driver->Step(90);
    EXPECT_FALSE(blurred()) << "closing the profile clears the blur again";

    // The challenge goes through the closing doors to the choice of match cards.
    SceneManager::Register("FakeMainMenuDeck", [] { GameObject::Create("DeckStandIn"); });
    Press("Masters/Master1/Master");
    driver->Find("DungeonArena/Windows/AvatarEnemyProfileDungeon")
        ->GetComponent<KOTRIL_AvatarEnemyProfileDungeon>()
        ->OnChallenge.Raise(arena->_master->_data);
    // Checked before another frame runs; the mode may change only once the doors have closed and
    // the arena is on its way out.
    EXPECT_FALSE(KOTRIL_GameData::ARENAMODE) << "not before the doors have closed";
    ASSERT_TRUE(RunUntil([&] { return driver->Exists("DeckStandIn"); }, 60 * 5));
    EXPECT_TRUE(KOTRIL_GameData::ARENAMODE);
}

TEST_F(ArenaTest, TheCoinStoreOpenOverTheArenaTakesItsPresses) {
    Open();
    GameObject* store = driver->Find("DungeonArena/Gui/CoinStore");
    ASSERT_NE(store, nullptr);
    store->SetActive(true);
    driver->Step(2);
    EXPECT_FALSE(TakesInput());
    Press("Masters/Master0/Master");
    EXPECT_FALSE(driver->Exists("DungeonArena/Windows/AvatarEnemyProfileDungeon"));
    store->GetComponent<KOTRIL_Purchaser>()->Close();
    driver->Step(2);
    EXPECT_TRUE(TakesInput());
    // The same press as before now opens the profile, which shows that the open store, not a wrong
    // path, stopped the first one.
    Press("Masters/Master0/Master");
    EXPECT_TRUE(driver->Exists("DungeonArena/Windows/AvatarEnemyProfileDungeon"));

    // Opened and closed while the profile is up, the store leaves the arena's input off.
    store->SetActive(true);
    driver->Step(2);
    store->GetComponent<KOTRIL_Purchaser>()->Close();
    driver->Step(2);
    // Closing the store must not switch input on regardless: the profile is still open and still
    // holds it off.
    EXPECT_FALSE(TakesInput());
}

}  // namespace
