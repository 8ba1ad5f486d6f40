// The board's generated missions, seeded, on stub node templates: how many, where, which goal, names,
// masters and ids.
#include <gtest/gtest.h>

#include <set>

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "dungeon/dungeon_arena.h"
#include "dungeon/dungeon_map_node_mission.h"
#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_game_data.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_mesh.h"
#include "support/dungeon_support.h"

namespace {

using Menu = KOTRIL_DungeonMenu;
using Mission = Menu::Mission;
using Type = DungeonMissionType;

// The stub supplies the children the board and the tests look up by path, such as "Sprite/Used".
// That mark starts inactive, so a test finding it active knows the board switched it on. The type
// is captured by value because the template runs the lambda long after this call has returned.
Template NodeOf(Type type) {
    return Template("Node", [type](GameObject* parent) {
        auto* root = GameObject::Create("Node", parent);
        auto* sprite = GameObject::Create("Sprite", root);
        GameObject::Create("Label", sprite)->AddComponent<TextMesh>();
        GameObject::Create("Used", sprite)->SetActive(false);
        GameObject::Create("Button", sprite);
        root->AddComponent<KOTRIL_DungeonMapNodeMission>()->_type = type;
        return root;
    });
}

class BoardGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        // Counters and saved values stay in memory, so a run neither reads nor changes those of
        // the machine.
        PlayerPrefs::UseMemoryStore();
        // With the content marked as loaded, CreateMap can go ahead at once; the waiting test
        // turns this off again.
        KOTRIL_DungeonGameData::Done = true;
    }
    void TearDown() override {
        // The random source and the Done flag outlive the fixture, so both are put back for
        // whichever test runs next.
        Random::SetSource(nullptr);
        KOTRIL_DungeonGameData::Done = false;
    }
    Menu* NewBoard() {
        // One test may build hundreds of boards. The old one is destroyed together with its
        // locators and nodes, and the step gives the engine a frame to finish that before the next
        // board appears.
        if (boardObject) Object::Destroy(boardObject);
        driver.Step();
        boardObject = GameObject::Create("Board");
        Menu* board = boardObject->AddComponent<Menu>();
        // Eight locators give indexes 0 to 7, the range that the lava check (5 to 7) and the
        // arena's place (7) count on.
        for (int i = 0; i < 8; ++i)
            board->_locators.emplace_back(GameObject::Create("Locator" + std::to_string(i), boardObject));
        // The order must follow the values of DungeonMissionType, since the loop below casts the
        // slot's position to a type. Swapping two entries would hand the board nodes of the wrong
        // kind.
        Template* slots[] = {&board->_templatesMissionNodeEasy,
                             &board->_templatesMissionNodeNormal,
                             &board->_templatesMissionNodeHard,
                             &board->_templatesMissionNodeEasyFilterCard,
                             &board->_templatesMissionNodeNormalFilterCard,
                             &board->_templatesMissionNodeHardFilterCard,
                             &board->_templatesMissionNodeMaster,
                             &board->_templatesMissionNodeCerbero,
                             &board->_templatesMissionNodeArena};
        for (int t = 0; t < 9; ++t) *slots[t] = NodeOf(static_cast<Type>(t));
        // The counter restarts with each board, so a test can ask for exactly one signal per board
        // rather than a running total.
        ready = 0;
        board->OnMissionsReady.Add(nullptr, &ready, [this] { ++ready; });
        driver.Step();  // the board starts (and loads its file) before the map is built, as on screen
        return board;
    }
    // Builds the board's missions and runs the frames the creation takes.
    void Build(Menu* board) {
        board->CreateMap();
        driver.Step(30);
    }

    HeadlessDriver driver;
    GameObject* boardObject = nullptr;
    int ready = 0;
};

TEST_F(BoardGeneration, SeededBoardsKeepEveryRule) {
    std::set<Type> laterTypes;  // of the missions after the first: every kind comes
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        // Seeding comes before the board is made, so draws during its start are repeatable too,
        // and the seed in a failure message is enough to reproduce that board.
        Random::Seed(seed);
        Menu* board = NewBoard();
        Build(board);
        const std::string trace = "seed " + std::to_string(seed);
        ASSERT_EQ(ready, 1) << trace;
        ASSERT_TRUE(board->_enable) << trace;
        const auto& missions = board->_currentMissions;
        int masters = 0, ordinary = 0, arenas = 0;
        std::set<std::string> names;
        std::set<int> ids, locators;
        // The first mission is left out because its type is restricted to easy or normal, as
        // checked at the end of the loop; counting it could hide a type that the free draw never
        // gives.
        for (std::size_t i = 1; i < missions.size(); ++i) laterTypes.insert(missions[i]._type);
        for (const Mission& m : missions) {
            const bool master = m._type == Type::kMaster;
            const bool arena = m._type == Type::kArena;
            masters += master ? 1 : 0;
            arenas += arena ? 1 : 0;
            // Whatever is neither master nor arena counts as ordinary, filter missions included.
            // The limit of three to five below applies to this number alone, so masters and the
            // arena come on top of it.
            ordinary += master || arena ? 0 : 1;
            EXPECT_TRUE(names.insert(m._name).second) << trace << ": name " << m._name;
            EXPECT_TRUE(ids.insert(m._id).second) << trace << ": id " << m._id;
            // Two missions on one locator would cover each other on the map, so the index must be
            // unique across all kinds.
            EXPECT_TRUE(locators.insert(m._index).second) << trace;
            ASSERT_TRUE(m._data) << trace;
            EXPECT_EQ(m._data->GetComponent<KOTRIL_DungeonMapNodeMission>()->_label->text, m._name);
            EXPECT_EQ(m._data->transform.Parent(),
                      &board->_locators[static_cast<std::size_t>(m._index)]->transform);
            // The environment follows from the place, not from the kind of mission: locators 5, 6
            // and 7 are lava, the others ruins.
            const bool lava = m._index >= 5 && m._index <= 7;
            EXPECT_EQ(m._enviroment,
                      lava ? Menu::TypeEnviromentMission::kLava : Menu::TypeEnviromentMission::kRovine)
                << trace;
            const bool filter = m._type == Type::kEasyFilterCard || m._type == Type::kNormalFilterCard ||
                                m._type == Type::kHardFilterCard;
            if (filter) {
                EXPECT_GE(m._filterCardType1, 1);
                EXPECT_LE(m._filterCardType1, 6);
                // The second family may be missing (-1) but must never repeat the first, which
                // would make the two-family text name the same family twice.
                EXPECT_NE(m._filterCardType2, m._filterCardType1) << trace;
                EXPECT_GE(m._filterCardType2, -1);
                EXPECT_GE(m._filterCardName, 0);
                EXPECT_LE(m._filterCardName, 49);
            }
            if (master) {
                EXPECT_EQ(m._mode, DungeonMissionMode::kMaster);
                EXPECT_EQ(m._masterExp, 40) << "no game state";
                EXPECT_GE(m._masterType, 1);
                EXPECT_LE(m._masterType, 6);
            } else if (arena) {
                EXPECT_EQ(m._mode, DungeonMissionMode::kArena);
            } else {
                // This branch covers the filter types as well: a generated filter mission
                // restricts the cards but still has one of the two ordinary goals, not the mode
                // kFilter.
                EXPECT_TRUE(m._mode == DungeonMissionMode::kKillThemAll ||
                            m._mode == DungeonMissionMode::kFindObjects);
            }
            if (m._mode == DungeonMissionMode::kFindObjects) {
                // The most objects to find grows with difficulty: 2 for easy, 4 for normal, 9 for
                // hard. The filter types reach the last branch and may ask for just 1.
                const int most = m._type == Type::kEasy     ? 2
                                 : m._type == Type::kNormal ? 4
                                 : m._type == Type::kHard   ? 9
                                                            : 1;
                EXPECT_GE(m._findObjectsCount, 1) << trace;
                EXPECT_LE(m._findObjectsCount, most) << trace << " type " << static_cast<int>(m._type);
            } else {
                EXPECT_EQ(m._findObjectsCount, 0);
            }
        }
        EXPECT_GE(ordinary, 3) << trace;
        EXPECT_LE(ordinary, 5) << trace;
        EXPECT_LE(masters, 2) << trace;
        EXPECT_LE(arenas, 1) << trace;
        // Values one board stored must not influence the next seed, so the store is emptied on
        // each round.
        PlayerPrefs::DeleteAll();
        ASSERT_FALSE(missions.empty());
        EXPECT_TRUE(missions[0]._type == Type::kEasy || missions[0]._type == Type::kNormal)
            << trace << ": the first of a board without easy or normal missions is simple";
    }
    // The arena depends on a draw of its own, so it is removed to make the count exact. What
    // remains is three plain types, three filter types and the master; a Cerbero here would raise
    // the total to eight.
    laterTypes.erase(Type::kArena);
    EXPECT_EQ(laterTypes.size(), 7u) << "the six drawn types and the master";
}

TEST_F(BoardGeneration, AFullBoardCreatesNothing) {
    Random::Seed(5);
    Menu* board = NewBoard();
    // Five is the upper limit of ordinary missions. They take indexes 0 to 4 and leave three
    // locators free, so it is the number of missions, not a lack of room, that must stop the
    // creation.
    for (int i = 0; i < 5; ++i) {
        Mission m;
        m._id = 10 + i;
        m._name = "used " + std::to_string(i);
        m._index = i;
        m._used = true;
        m._type = Type::kHard;
        board->_currentMissions.push_back(m);
    }
    // The board is disabled first so that finding it enabled at the end proves the creation ran
    // through and switched it back on.
    board->Disable();
    Build(board);
    int created = 0;
    // The five prepared missions are all marked used, so an unused one that is not the arena can
    // only be new.
    for (const Mission& m : board->_currentMissions) created += m._type != Type::kArena && !m._used ? 1 : 0;
    EXPECT_EQ(created, 0) << "the arena mission alone may still come";
    EXPECT_EQ(ready, 0) << "no masters and no intro tutorial";
    EXPECT_TRUE(board->_enable);
}

TEST_F(BoardGeneration, NewIdsFollowTheLargestAndStayInTheBoardFile) {
    Random::Seed(9);
    Menu* board = NewBoard();
    Mission old;
    // The old mission holds the largest id, so new ones must start above 41, that is from 42 on.
    old._id = 41;
    old._name = "old one";
    old._index = 0;
    old._used = true;
    old._type = Type::kHard;
    old._data = Ref<GameObject>(GameObject::Create("Old", board->_locators[0].Get()));
    board->_currentMissions.push_back(old);
    Build(board);
    std::set<int> ids;
    for (const Mission& m : board->_currentMissions) {
        EXPECT_TRUE(ids.insert(m._id).second);
        // Uniqueness alone would also accept ids restarting from a low number, hence the separate
        // check against 41.
        if (m._name != "old one") {
            EXPECT_GT(m._id, 41);
        }
    }
    for (Mission& m : board->_currentMissions) m._used = true;
    Menu::Save(board->_currentMissions);
    // Masters are not expected back from the file, whereas an arena mission is. Comparing vectors
    // also checks that saving and loading keep the order.
    std::vector<int> kept;
    for (const Mission& m : board->_currentMissions)
        if (m._type != Type::kMaster) kept.push_back(m._id);
    std::vector<int> loaded;
    for (const Mission& m : Menu::LoadMissions()) loaded.push_back(m._id);
    EXPECT_EQ(loaded, kept);
}

TEST_F(BoardGeneration, TheBoardWaitsForTheContent) {
    KOTRIL_DungeonGameData::Done = false;
    Random::Seed(3);
    Menu* board = NewBoard();
    board->_templatesAttendere = Ref<GameObject>(GameObject::Create("Attendere"));
    board->CreateMap();
    // Two seconds of frames must not be enough: while the content is missing the board shows its
    // waiting object, stays disabled and holds no missions.
    driver.RunFor(2.0f);
    EXPECT_TRUE(board->_templatesAttendere->ActiveSelf());
    EXPECT_FALSE(board->_enable);
    EXPECT_TRUE(board->_currentMissions.empty());
    // Setting the flag is all it takes. CreateMap is not called again, so the call made earlier
    // has to pick up by itself and finish.
    KOTRIL_DungeonGameData::Done = true;
    driver.Step(30);
    EXPECT_FALSE(board->_templatesAttendere->ActiveSelf());
    EXPECT_GE(board->_currentMissions.size(), 3u);
    EXPECT_EQ(ready, 1);
}

TEST_F(BoardGeneration, TheArenaComesThirtyTimesInOneHundredThirtyAtLocatorSeven) {
    int arenas = 0;
    // At 30 in 130, 1300 seeds should give about 300 arenas. The bounds of 230 and 370 leave 70 on
    // either side, enough for chance but not for a clearly different rate.
    for (std::uint32_t seed = 1; seed <= 1300; ++seed) {
        Random::Seed(seed);
        Menu* board = NewBoard();
        board->CreateArenaMission();
        if (board->_currentMissions.empty()) continue;
        ++arenas;
        const Mission& m = board->_currentMissions.at(0);
        ASSERT_EQ(m._type, Type::kArena);
        ASSERT_EQ(m._index, 7);
        ASSERT_EQ(m._data->transform.Parent(), &board->_locators[7]->transform);
        ASSERT_TRUE(Util_File::Exists(Menu::kArenaFile, true)) << "the arena titles itself from it";
        // A stored arena comes back without a draw, so leaving the file in place would make every
        // later seed an arena and spoil the count.
        Util_File::RemoveFile(Menu::kArenaFile, true);
    }
    EXPECT_GT(arenas, 230);
    EXPECT_LT(arenas, 370);

    // A stored arena mission comes back with its name, without a draw, and with the used mark once the
    // arena holds its ladder (it has been entered); a taken locator 7 sends it to the first free one, and
    // no free locator to another visit.
    Mission stored;
    stored._name = "Arena of old";
    // The file says used on purpose, yet the first round expects the mark to be off: the board
    // must take it from the arena's ladder and not from the stored value.
    stored._used = true;
    stored._type = Type::kArena;
    auto file = Util_File::OpenWrite(Menu::kArenaFile, 4096);
    stored.Save(*file);
    file->Close(true, false);
    // The order matters, because the ladder file written in the second round stays; the
    // never-entered case has to come first.
    for (const bool entered : {false, true}) {
        SCOPED_TRACE(entered ? "entered" : "never entered");
        if (entered) {
            auto ladder = Util_File::OpenWrite(KOTRIL_DungeonArena::kArenaFile, 64);
            ladder->Write(1);
            ladder->Close(true, false);
        }
        Menu* board = NewBoard();
        // A child under a locator is what makes it taken. With 7 and 0 occupied, the first free
        // one is 1, the index expected below.
        GameObject::Create("Taken", board->_locators[7].Get());
        GameObject::Create("Taken", board->_locators[0].Get());
        board->CreateArenaMission();
        ASSERT_EQ(board->_currentMissions.size(), 1u);
        EXPECT_EQ(board->_currentMissions[0]._name, "Arena of old");
        EXPECT_EQ(board->_currentMissions[0]._index, 1);
        EXPECT_EQ(board->_currentMissions[0]._used, entered);
        EXPECT_EQ(board->_currentMissions[0]._data->Find("Sprite/Used")->ActiveSelf(), entered);
        board->CreateArenaMission();
        EXPECT_EQ(board->_currentMissions.size(), 1u) << "one arena mission at a time";
    }

    Menu* board = NewBoard();
    for (const auto& locator : board->_locators) GameObject::Create("Taken", locator.Get());
    board->CreateArenaMission();
    EXPECT_TRUE(board->_currentMissions.empty());
}

TEST_F(BoardGeneration, AMasterIsDrawnFromThePlayersDeckAndTheParameters) {
    auto* game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    for (int i = 0; i < 5; ++i) {
        auto card = std::make_shared<KOTRIL_CardProperties>();
        // Five equal cards make the deck's strength a plain 95, which the assertion below confirms
        // before any master is derived from it.
        card->_experience = 95;
        game->Player()->Deck().Cards().push_back(card);
    }
    ASSERT_EQ(game->Player()->Deck().ExpFromCardsPower(), 95);
    KOTRIL_DungeonGameData* content = InstallDungeonData();
    content->GetParameters().Values["minRandomMasterExpFromExpPlayer"]._int = 2;
    content->GetParameters().Values["maxRandomMasterExpFromExpPlayer"]._int = 10;
    std::set<int> levels;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::Seed(seed);
        Menu* board = NewBoard();
        // The second argument asks for masters, so both nodes must be of that type.
        board->CreateRandomNodes(2, true);
        driver.Step(10);
        int masters = 0;
        for (const Mission& m : board->_currentMissions) {
            if (m._type == Type::kArena) continue;  // the visit's arena mission may come too
            EXPECT_EQ(m._type, Type::kMaster);
            ++masters;
            // The levels are collected over all 40 seeds, 80 masters in total. The lowest is 95
            // plus the minimum of 2, so 97; the maximum of 10 would lead to 105, but nothing above
            // 99 may come.
            levels.insert(m._masterExp);
        }
        EXPECT_EQ(masters, 2);
        PlayerPrefs::DeleteAll();
        EXPECT_EQ(ready, 1) << "a master run ends the board's creation";
    }
    // The integer draw truncates, so 99 comes only on an exact hit.
    EXPECT_EQ(*levels.begin(), 97);
    EXPECT_LE(*levels.rbegin(), 99);
    // At least two different levels show that the experience is really drawn and not fixed at the
    // minimum.
    EXPECT_GE(levels.size(), 2u);
}

TEST_F(BoardGeneration, TheGuardianComesOnlyWithItsCounters) {
    auto* game = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    game->Player()->Properties(record);
    // The id becomes the prefix of the stored counters, which is why the keys below begin with
    // "7__".
    game->Player()->SetID(7);
    // The guardian needs three defeated masters and no earlier defeat of its own: 0/3 brings it,
    // 0/2 is one master short, and 1/5 fails however many masters have fallen.
    const struct {
        int cerberoDefeat, masterDefeat;
        bool comes;
    } cases[] = {{0, 3, true}, {0, 2, false}, {1, 5, false}};
    for (const auto& c : cases) {
        PlayerPrefs::SetInt("7__dungeonCerberoDefeat", c.cerberoDefeat);
        PlayerPrefs::SetInt("7__dungeonMasterDefeat", c.masterDefeat);
        Menu* board = NewBoard();
        // The guardian's locator hangs under the board, so it is destroyed with it and each case
        // gets a new one.
        board->_locatorCerbero = Ref<GameObject>(GameObject::Create("LocatorCerbero", boardObject));
        board->CreateCerberoMission();
        const std::string trace = std::to_string(c.cerberoDefeat) + "/" + std::to_string(c.masterDefeat);
        ASSERT_EQ(board->_currentMissions.size(), c.comes ? 1u : 0u) << trace;
        if (!c.comes) continue;
        const Mission& m = board->_currentMissions[0];
        EXPECT_EQ(m._type, Type::kCerbero);
        EXPECT_EQ(m._mode, DungeonMissionMode::kCerbero);
        // The guardian stands outside the numbered locators. Its index of -2 cannot match any of 0
        // to 7, so it must not be used to look up a locator.
        EXPECT_EQ(m._index, -2);
        EXPECT_EQ(m._data->transform.Parent(), &board->_locatorCerbero->transform);
        EXPECT_EQ(m._name, Util_Texts::getText(20506) + " " + Util_Texts::getText(20505));
        EXPECT_TRUE(board->_checkCerbero);
        // A second call while the guardian is on the board must not add another.
        board->CreateCerberoMission();
        EXPECT_EQ(board->_currentMissions.size(), 1u);
    }
}

}  // namespace
