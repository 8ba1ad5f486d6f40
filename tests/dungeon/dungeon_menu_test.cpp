// Mission records: the XML text form, the file name, and the board file of the begun missions.
#include "dungeon/dungeon_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/file.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

namespace {

using Mission = KOTRIL_DungeonMenu::Mission;

// Every stored field, one per line.
std::string Stored(const Mission& m) {
    // Joining the fields into one string lets a single EXPECT_EQ compare whole records.
    // _findObjectsIndex and _used are left out because Load does not restore them, so the tests
    // check those two on their own.
    std::string s;
    for (int v : {m._id, m._index, static_cast<int>(m._type), static_cast<int>(m._mode), m._findObjectName1,
                  m._findObjectName2, m._findObjectsCount, m._filterCardName, m._filterCardType1,
                  m._filterCardType2, m._masterType, m._masterExp, static_cast<int>(m._enviroment)})
        s += std::to_string(v) + " ";
    return s + "|" + m._file + "|" + m._name + "|" + std::to_string(m._version);
}

// The integer fields that Stored prints as plain numbers all hold different values here, so an
// attribute read into the wrong one of them changes the string. The version 1.5 is exact in binary
// and loses nothing when written as text. _file is left unset, which makes the first Save choose
// it.
Mission Sample(const std::string& name) {
    Mission m;
    m._version = 1.5f;
    m._id = 12;
    m._name = name;
    m._index = -2;
    m._type = DungeonMissionType::kHardFilterCard;
    m._mode = DungeonMissionMode::kFindObjects;
    m._findObjectName1 = 3;
    m._findObjectName2 = 41;
    m._findObjectsCount = 4;
    m._findObjectsIndex = 2;
    m._filterCardName = 7;
    m._filterCardType1 = 2;
    m._filterCardType2 = 5;
    m._masterType = 6;
    m._masterExp = 33;
    m._enviroment = KOTRIL_DungeonMenu::TypeEnviromentMission::kLava;
    return m;
}

class MissionRecords : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        Util_File::UseTag("7");
    }
    // The tag is static state that outlives the fixture, so it is put back for the tests that
    // follow.
    void TearDown() override { Util_File::UseTag(""); }
    // Stores a board file made by `write`.
    static void WriteBoard(const std::function<void(Util_File&)>& write) {
        // Uses the same name that LoadMissions reads, so each call replaces the previous board.
        // The file is closed before anything reads it.
        auto f = Util_File::OpenWrite(KOTRIL_DungeonMenu::kBoardFile, 4096);
        write(*f);
        f->Close(true, false);
    }
};

TEST_F(MissionRecords, EveryFieldRoundTripsAndTheFileIsNamedAtTheFirstSave) {
    // Quotes, angle brackets and the ampersand have to be escaped in XML and come back unchanged,
    // while the file name replaces only the spaces.
    Mission m = Sample("Le \"rovine\" <di> A&B");
    auto out = Util_File::OpenWrite("one", 1024);
    m.Save(*out);
    out->Close(true, false);
    // Save changes the mission it is given: it fills in the empty _file. The comparison below
    // therefore covers the generated name too.
    EXPECT_EQ(m._file, "Le_\"rovine\"_<di>_A&B.bin");

    auto in = Util_File::OpenRead("one", true, false);
    Mission back;
    ASSERT_TRUE(back.Load(*in));
    EXPECT_EQ(Stored(back), Stored(m));
    EXPECT_EQ(back._findObjectsIndex, 0) << "the picture index is not stored";
    EXPECT_FALSE(back._used);

    Mission named;
    named._name = "Il covo  oscuro";
    // Each space becomes its own underscore, so two spaces in a row give two; runs are not
    // collapsed.
    EXPECT_EQ(Mission::FileNameOf(named._name), "Il_covo__oscuro.bin");
    named._file = "kept.bin";
    auto again = Util_File::OpenWrite("two", 1024);
    named.Save(*again);
    EXPECT_EQ(named._file, "kept.bin") << "a named file keeps its name";
    EXPECT_EQ(named.MazeFileName(), "kept.bin.dat");
}

TEST_F(MissionRecords, OldRecordsKeepTheDefaultsAndBrokenOnesFail) {
    // Has no environment and no filter card attributes, the ones a record may omit. The cases
    // below each spoil one piece of this text.
    const std::string base =
        R"(version="0" id="1" file="a.bin" name="a" index="3" type="1" mode="0" findObjectName1="0" )"
        R"(findObjectName2="0" findObjectsCount="0" masterType="2" masterExp="50")";
    Mission old;
    // Set to something other than the default first, to prove that FromXml resets a missing
    // attribute instead of leaving the old value in place.
    old._enviroment = KOTRIL_DungeonMenu::TypeEnviromentMission::kLava;
    ASSERT_TRUE(old.FromXml("<root><data " + base + "/></root>"));
    EXPECT_EQ(old._enviroment, KOTRIL_DungeonMenu::TypeEnviromentMission::kRovine);
    EXPECT_EQ(old._filterCardType1, -1);
    EXPECT_EQ(old._filterCardType2, -1);
    EXPECT_EQ(old._filterCardName, 0);
    EXPECT_EQ(old._index, 3);
    EXPECT_EQ(old._masterType, 2);

    struct Case {
        const char* name;
        std::string text;
    };
    std::string noId = base;
    // The lengths 6, 8 and 14 cover the whole attribute being replaced, quotes included, and must
    // change along with base.
    noId.replace(noId.find("id=\"1\""), 6, "");
    std::string badType = base;
    badType.replace(badType.find("type=\"1\""), 8, "type=\"12\"");
    std::string badExp = base;
    badExp.replace(badExp.find("masterExp=\"50\""), 14, "masterExp=\"x\"");
    const Case cases[] = {
        {"not XML", "<root><data"},
        {"no data", "<root/>"},
        {"a required attribute missing", "<root><data " + noId + "/></root>"},
        {"an unknown type", "<root><data " + badType + "/></root>"},
        {"an unreadable number", "<root><data " + badExp + "/></root>"},
    };
    for (const Case& c : cases) {
        Mission m = Sample("kept");
        LogCapture log;
        EXPECT_FALSE(m.FromXml(c.text)) << c.name;
        // A failed FromXml must leave the target untouched. The unreadable masterExp comes last in
        // the text, so assigning fields while reading them would already have overwritten the id
        // and name.
        EXPECT_EQ(Stored(m), Stored(Sample("kept"))) << c.name;
        EXPECT_EQ(log.Count(LogLevel::kWarning), 1u) << c.name;
    }
}

TEST_F(MissionRecords, TheBoardStoresOnlyBegunOrdinaryMissions) {
    std::vector<Mission> board = {Sample("one"), Sample("two"), Sample("master"), Sample("fresh"),
                                  Sample("arena")};
    // Only board[3] stays unbegun. Of the four begun ones the master and arena missions are
    // dropped by type, while the guardian kCerbero is kept, which leaves "one" and "two".
    board[0]._used = board[1]._used = board[2]._used = board[4]._used = true;
    board[2]._type = DungeonMissionType::kMaster;
    board[4]._type = DungeonMissionType::kArena;
    board[1]._type = DungeonMissionType::kCerbero;
    KOTRIL_DungeonMenu::Save(board);
    auto f = Util_File::OpenRead(KOTRIL_DungeonMenu::kBoardFile, true, false);
    // The board file starts with the number of records that follow, counted after the filtering.
    EXPECT_EQ(f->ReadInt32(), 2);

    const std::vector<Mission> back = KOTRIL_DungeonMenu::LoadMissions();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]._name, "one");
    EXPECT_EQ(back[1]._name, "two");
    // Load alone leaves _used false, so it is LoadMissions that marks what it reads as begun.
    EXPECT_TRUE(back[0]._used && back[1]._used);
    EXPECT_EQ(back[0]._file, "one.bin");
}

// One damaged mission costs only itself; a file cut short keeps what came before the cut.
TEST_F(MissionRecords, ADamagedMissionIsSkippedAndACutFileKeepsWhatCameBefore) {
    EXPECT_TRUE(KOTRIL_DungeonMenu::LoadMissions().empty()) << "no file: an empty board";
    struct Case {
        const char* name;
        std::function<void(Util_File&)> write;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"cut short",
         [](Util_File& f) {
             // The count promises three records but one follows. Reading stops at the end of the
             // file with a single error, not one for each missing record.
             f.Write(3);
             Sample("a").Save(f);
         },
         {"a"}},
        {"a malformed record",
         [](Util_File& f) {
             f.Write(3);
             Sample("a").Save(f);
             // Well-formed XML without its required attributes. The whole text has to be consumed
             // before it is rejected, or the record after it could not be found.
             f.Write(std::string("<root><data id=\"2\"/></root>"));
             Sample("c").Save(f);
         },
         {"a", "c"}},
        {"not XML first",
         [](Util_File& f) {
             f.Write(2);
             f.Write(std::string("<root><data"));
             Sample("b").Save(f);
         },
         {"b"}},
    };
    for (const Case& c : cases) {
        WriteBoard(c.write);
        LogCapture log;
        std::vector<std::string> names;
        for (const Mission& m : KOTRIL_DungeonMenu::LoadMissions()) names.push_back(m._name);
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(log.Count(LogLevel::kError), 1u) << c.name;
    }
}

}  // namespace
