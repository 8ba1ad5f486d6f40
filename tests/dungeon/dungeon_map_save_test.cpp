// The maze file: a generated maze read back whole, the bytes of the grid record, corrupt records and
// the kind copied by its stored name.
#include <gtest/gtest.h>

#include <cstring>

#include "dungeon/dungeon_menu.h"
#include "dungeon/model/dungeon_map.h"
#include "foundation/base64.h"
#include "foundation/compress.h"
#include "foundation/file.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "support/dungeon_support.h"

namespace {

using Node = KOTRIL_DungeonMapNode;
using Kind = KOTRIL_DungeonGameData::Dungeon;
using Bytes = std::vector<std::uint8_t>;

// The record's fields as the file lays them out, built by hand.
struct Record {
    Bytes b;
    Record& I32(int v) {
        // Goes out lowest byte first, whatever the host's byte order. The unsigned cast keeps the
        // shift well defined for negatives: -2 becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Record& Bool(bool v) {
        b.push_back(v ? 1 : 0);
        return *this;
    }
    Record& Str(const std::string& s) {
        // The length comes first as a four-byte number and counts bytes, not characters, so an
        // empty string is four zero bytes.
        I32(static_cast<int>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Record& Raw(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    // A grid of w x 1 with a room at (0, 0) whose only door leads to (doorX, 0).
    static Record Grid(int w, int h, int doorSlots, int doorX) {
        Record r;
        // Nine numbers make the header: width, height, room count, room limit, current x and y,
        // objects to find, then width and height once more. The current cell thus starts at byte
        // 16, which the corrupt-record test relies on.
        r.I32(w).I32(h).I32(1).I32(1).I32(0).I32(0).I32(0).I32(w).I32(h);
        for (int cell = 0; cell < w * h; ++cell) {
            if (cell > 0) {
                // An empty cell is a single zero. Only the first cell holds a room, so a 2 x 1
                // grid has one full cell followed by one zero.
                r.I32(0);
                continue;
            }
            // The last number announces how many door slots follow. It is a parameter so that a
            // record can announce five where a sound one has four.
            r.I32(1).I32(0).I32(0).I32(1).Bool(false).Bool(false).Str("").I32(0).I32(1).I32(0).I32(doorSlots);
            r.I32(0).I32(1).I32(doorX).I32(0);  // left none, right to (doorX, 0)
            // The slots after left and right are empty. Writing as many as were announced keeps
            // the record the right length, so a wrong door count is the only thing amiss in it.
            for (int slot = 2; slot < doorSlots; ++slot) r.I32(0);
            r.I32(0);  // no opponents
        }
        return r;
    }
    // Compression first, Base64 second, which gives text that can sit in an XML attribute. Unpack
    // undoes the two steps in reverse.
    std::string Packed() const { return Util_Base64::Encode(Util_Compress::Compress(b)); }
};

Bytes Unpack(const std::string& text) {
    return Util_Compress::Decompress(Util_Base64::Decode(text).value());
}

// Stores a maze document as the maze itself would.
void Store(const std::string& file, const std::string& document) {
    auto f = Util_File::OpenWrite(file, 1024);
    // Closing with (true, false) leaves a stored file that Load can find. GridBytes closes with
    // (false, true) instead and takes the written text back as the result.
    f->Write(document);
    f->Close(true, false);
}

std::string StoredValue(const std::string& file, const char* element) {
    auto doc = Util_XML::Load(file);
    // The fallback text tells a missing value attribute apart from one that is present but empty.
    return XmlAttr::Text(doc->Root().child(element), "value").value_or("<none>");
}

Bytes GridBytes(const KOTRIL_DungeonMap& map) {
    auto file = Util_File::OpenWrite("grid", 32768);
    // Only the grid record is written, without the dungeon kind, so two mazes compare equal here
    // exactly when their stored grid fields do.
    map._data.Write(*file);
    return Unpack(file->Close(false, true));
}

class MazeFile : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        data = InstallBuiltinDungeonData();
    }
    void TearDown() override {
        // The current mission, the maze instance, the random source and the XML variables are
        // global, so each is put back here to keep one test from leaking into the next.
        KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
        KOTRIL_DungeonMap::SetInstance(nullptr);
        Random::SetSource(nullptr);
        Util_XML::ClearAllVariables();
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it spans the
    // whole test.
    HeadlessDriver driver;
    KOTRIL_DungeonGameData* data = nullptr;
};

TEST_F(MazeFile, ASeededMazeReadsBackWhole) {
    Random::Seed(77);
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    // A find mission ties the number of chests to the mission, which lets the test check later
    // that loading hands the stored count back to it.
    mission->_mode = DungeonMissionMode::kFindObjects;
    mission->_findObjectsCount = 2;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    // The last argument true grows a new maze; the same call with false further down reads the
    // stored file instead.
    KOTRIL_DungeonMap& made = KOTRIL_DungeonMap::Create("maze.bin", "", 12, 10, 10, true);
    for (auto& room : made._data._rooms)
        if (room) room->SetAsVisited();
    Node* start = made.GetCurrentRoom();
    // Guards the indexing below: the seed has to give the start room at least one opponent.
    ASSERT_FALSE(start->_avatars.empty());
    // These values are moved off their fresh state, because a field lost on reading would
    // otherwise come back as its default and go unnoticed.
    start->_avatars[0]->_defeat = true;
    start->_avatars[0]->_locator = "Locator_2";
    start->BonusOpened();
    start->RoomEmpty(true);
    made.SetCurrentRoom(start->_x, start->_y);
    made.Save();
    // Bytes and names are copied out now, since the second Create frees this maze along with its
    // rooms and avatars.
    const Bytes before = GridBytes(made);
    const std::string kindName = made.DungeonGameData()->Name();
    const std::string firstCard = start->_avatars[0]->_cards.at(4)->_name;

    const int findCount = made._data._findObjectsCount;
    // A deliberately wrong count. Loading must overwrite it with the stored 2, or the comparison
    // with the loaded maze fails.
    KOTRIL_DungeonMenu::CurrentMission()->_findObjectsCount = 9;
    // The new maze replaces (and frees) the one generated: `made` is not used after this.
    KOTRIL_DungeonMap& loaded = KOTRIL_DungeonMap::Create("maze.bin", "", 12, 10, 10, false);
    // Writing the loaded maze again and comparing bytes covers every stored field at once. The
    // checks after it look at single fields through the accessors.
    EXPECT_EQ(GridBytes(loaded), before) << "every stored field comes back";
    const Node* again = loaded.GetCurrentRoom();
    EXPECT_TRUE(again->_avatars[0]->_defeat);
    EXPECT_EQ(again->_avatars[0]->_cards.at(4)->_name, firstCard);
    EXPECT_TRUE(again->IsBonusOpened());
    EXPECT_TRUE(again->RoomEmpty());
    EXPECT_EQ(loaded.DungeonGameData()->Name(), kindName);
    EXPECT_EQ(KOTRIL_DungeonMenu::CurrentMission()->_findObjectsCount, loaded._data._findObjectsCount);
    EXPECT_EQ(loaded._data._findObjectsCount, findCount);
    // Shows that both requested chests found a room with this seed, so the stored count was not
    // lowered.
    EXPECT_EQ(findCount, 2);
}

TEST_F(MazeFile, GoldenBytesPinTheFieldEncodings) {
    KOTRIL_DungeonMap map(1, 1);
    // The maze's file is this name with ".dat" added, which is why the stored values are read from
    // "gold.bin.dat" below.
    map._nameDungeon = "gold.bin";
    map._data._countRoom = 1;
    map._data._maxRooms = 3;
    map._data._currentRoomX = map._data._currentRoomY = 0;
    map._data._findObjectsCount = 2;
    Node* room = map.PutRoom(0, 0);
    room->_bonus = KOTRIL_TypeBonus::kBonus;
    room->_bonusOpened = true;
    room->_bonusLocator = "L1";
    room->_indexGfxRoom = 6;
    room->_roomVisited = true;
    // The door leads back to its own room. A 1 x 1 grid has no other cell, and the target is only
    // needed as two numbers in the record.
    room->SetDoor(Node::Door::kUp, 0, 0);
    auto avatar = std::make_shared<Node::Avatar>();
    avatar->_data->_name = "Bo";
    // A negative id here and a number with its top bit set below show that both signed and
    // unsigned values travel as plain 32-bit patterns.
    avatar->_data->_id = -2;
    avatar->_data->_version = 1.25f;
    avatar->_ID = 0xFFFFFFF0u;
    avatar->_isTotem = true;
    avatar->_totemType = 3;
    avatar->_locator = "Loc";
    avatar->_forza = 70;
    avatar->_partitePerse = 4;
    room->_avatars.push_back(avatar);

    auto cards = Util_File::OpenWrite("cards", 4096);
    // The expected cards come from the card's own writer, so this test pins where the five default
    // cards sit in the record but not how a card is laid out.
    for (int i = 0; i < 5; ++i) KOTRIL_CardProperties().Write(*cards);
    Record want;
    // Read in order: grid 1 x 1, one room, limit three, current cell (0, 0), two objects to find,
    // then the grid size repeated.
    want.I32(1).I32(1).I32(1).I32(3).I32(0).I32(0).I32(2).I32(1).I32(1);
    want.I32(1).I32(0).I32(0).I32(0).Bool(true).Bool(false).Str("L1").I32(6).I32(1).I32(0).I32(4);
    want.I32(0).I32(0).I32(1).I32(0).I32(0).I32(0);  // only the up door, to (0, 0)
    want.I32(1).Str("Bo").I32(-2);
    want.I32(0).I32(1);                        // exp, sex
    for (int i = 0; i < 6; ++i) want.I32(-1);  // head, body, legs, hair, gadget, colour
    want.I32(0).I32(0).I32(0);                 // wins, losses, draws
    // The version is stored as a whole number of millionths: 1.25 * 1000000 = 1250000.
    want.Bool(false).Bool(false).I32(1250000).Bool(false);
    want.Raw(Unpack(cards->Close(false, true)));
    // The unsigned number 0xFFFFFFF0 is written as the same 32 bits, giving the bytes F0 FF FF FF.
    want.I32(static_cast<int>(0xFFFFFFF0u)).Bool(true).I32(3).I32(-1).Str("Loc").Bool(false);
    want.I32(70).I32(0).I32(4).I32(0);
    EXPECT_EQ(GridBytes(map), want.b);

    // The kind's text form travels as UTF-16LE.
    map._dungeonGameData = std::make_shared<Kind>();
    // The accented letter makes the encoding visible: it takes two bytes in UTF-8 (C3 A9) but E9
    // 00 in UTF-16LE.
    map._dungeonGameData->_name = "Ké";
    map.Save();
    const Bytes kind = Unpack(StoredValue("gold.bin.dat", "data2"));
    const std::string text = Util_File::GetString(kind);
    EXPECT_NE(text.find("name=\"Ké\""), std::string::npos) << text;
    const Bytes utf16 = {'K', 0, 0xE9, 0};
    // Decoding alone would also succeed if writer and reader shared some other encoding, so the
    // raw bytes are searched as well.
    EXPECT_NE(std::search(kind.begin(), kind.end(), utf16.begin(), utf16.end()), kind.end());
    EXPECT_EQ(Unpack(StoredValue("gold.bin.dat", "data1")), want.b);

    // Without a kind "data2" has no value.
    map._dungeonGameData = nullptr;
    // Saving again under the same name replaces the document, so the value of the earlier kind
    // must be gone.
    map.Save();
    EXPECT_EQ(StoredValue("gold.bin.dat", "data2"), "<none>");
}

TEST_F(MazeFile, CorruptRecordsAreRejectedAndTheMazeIsRebuilt) {
    const auto doc = [](const std::string& data1) {
        // The second element has no value, so a record that loads gets a random kind and a failure
        // can only come from the first element.
        return "<root><data1 value=\"" + data1 + "\"/><data2/></root>";
    };
    Record cut = Record::Grid(2, 1, 4, 1);
    // Removes three of the four bytes of the closing opponent count, so the very last read runs
    // past the end.
    cut.b.resize(cut.b.size() - 3);
    // The current room's cell (fields 5 and 6) at (1, 0), which holds no room; (-1, -1) means the
    // bottom-middle cell, (1, 0) again.
    const auto currentAt = [](int x, int y) {
        Record r = Record::Grid(2, 1, 4, 1);
        Record fields;
        fields.I32(x).I32(y);
        // Overwrites eight bytes in place. Four numbers of four bytes precede the current cell,
        // hence the offset of 16, and the record's length does not change.
        std::copy(fields.b.begin(), fields.b.end(), r.b.begin() + 16);
        return r;
    };
    // Each case differs from the sound record in one respect. For the outside door, a grid two
    // cells wide has columns 0 and 1, so a target of 2 is just past the edge.
    const struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"cut short", doc(cut.Packed())},
        {"grid 11 x 11", doc(Record::Grid(11, 11, 4, 1).Packed())},
        {"door count 5", doc(Record::Grid(2, 1, 5, 1).Packed())},
        {"door outside the grid", doc(Record::Grid(2, 1, 4, 2).Packed())},
        {"no room at the current cell", doc(currentAt(1, 0).Packed())},
        {"no room at the start cell", doc(currentAt(-1, -1).Packed())},
        {"bad Base64", doc("@@notbase64")},
        {"data1 without value", "<root><data1/><data2/></root>"},
        {"not a document", "<root><data1 value="},
    };
    {
        // The control case: the unchanged builder output must load, otherwise the rejections below
        // could come from the builder and not from the damage.
        Store("good.bin.dat", doc(Record::Grid(2, 1, 4, 1).Packed()));
        KOTRIL_DungeonMap map(10, 10);
        map._nameDungeon = "good.bin";
        ASSERT_TRUE(map.Load()) << "the hand-built record is a sound one";
        EXPECT_NE(map.GetRoom(0, 0), nullptr);
        EXPECT_NE(map.DungeonGameData(), nullptr) << "no stored kind: a random one";
    }
    for (const auto& c : cases) {
        // Written anew on each pass, because the previous pass ended with a rebuilt, readable maze
        // under this name.
        Store("bad.bin.dat", c.document);
        KOTRIL_DungeonMap map(10, 10);
        map._nameDungeon = "bad.bin";
        // Bad Base64, broken XML and a short record all surface as this one exception type, the
        // form in which a caller of Load has to expect them.
        EXPECT_THROW(map.Load(), Util_FileExceptionReadOverBuffer) << c.name;

        // Starts after the direct Load, so the message looked for has to come from
        // CreateOrRebuild.
        LogCapture log;
        bool rebuilt = false;
        KOTRIL_DungeonMap& fresh =
            KOTRIL_DungeonMap::CreateOrRebuild("bad.bin", "", 6, 10, 10, false, &rebuilt);
        EXPECT_TRUE(rebuilt) << c.name;
        EXPECT_TRUE(log.Contains("**** ERRORE labirinto ****")) << c.name;
        EXPECT_NE(fresh.GetCurrentRoom(), nullptr) << c.name;
        // A separate map reads the file again, proving that the rebuilt maze replaced the damaged
        // one in storage and not only in memory.
        KOTRIL_DungeonMap reread(10, 10);
        reread._nameDungeon = "bad.bin";
        EXPECT_TRUE(reread.Load()) << c.name << ": the rebuilt maze is stored";
    }
    KOTRIL_DungeonMap map(10, 10);
    // Each coordinate is checked by itself. If the pair were only folded into one index, (-1, 3)
    // would give -1 + 3 * 10 = 29, the cell (9, 2).
    EXPECT_EQ(map.GetRoom(10, 0), nullptr);
    EXPECT_EQ(map.GetRoom(-1, 3), nullptr);
}

TEST_F(MazeFile, TheKindIsCopiedByItsStoredNameAndTheTablesStay) {
    ASSERT_GE(data->Dungeons().size(), 2u);
    const auto second = data->Dungeons()[1];
    // This pointer is shared with the tables, so the table entry itself changes. The text snapshot
    // is taken only after these edits.
    second->_backgrounds = {"room.other.01", "room.other.02"};  // this test's own second kind
    second->_cardsPack = "pack_hard";
    const std::string secondBefore = second->ToString();
    const auto firstBackgrounds = data->Dungeons()[0]->_backgrounds;
    ASSERT_NE(second->_backgrounds, firstBackgrounds) << "the two kinds must differ in pictures";

    KOTRIL_DungeonMap made(3, 3);
    made._nameDungeon = "kind.bin";
    // (1, 2) is the bottom-middle cell of a 3 x 3 grid, where the start room is looked up when no
    // current cell is set.
    made.PutRoom(1, 2);
    // The maze gets its own copy, so giving it a mission does not touch the table's kind.
    made._dungeonGameData = std::make_shared<Kind>(*second);
    made._dungeonGameData->SetMission("find", 5, 2, 4);
    // Markup inside a stored field: its quotes and angle brackets must survive being embedded in
    // the kind's own XML.
    made._dungeonGameData->_xmlComputeExp = "<root><variable name=\"a\" value=\"3\"/></root>";
    made.Save();

    // The raw pointer is kept to inspect the queue later. Ownership passes to Random, so it is
    // valid only until the source is replaced.
    auto* script = new ScriptedRandom(3);
    script->normals = {0};  // a random kind would be the first
    Random::SetSource(std::unique_ptr<RandomSource>(script));
    // The second pass would show it if the first load had altered the table entry that both copy
    // from.
    for (int pass = 0; pass < 2; ++pass) {
        KOTRIL_DungeonMap loaded(3, 3);
        loaded._nameDungeon = "kind.bin";
        ASSERT_TRUE(loaded.Load());
        const auto& kind = loaded.DungeonGameData();
        ASSERT_NE(kind, nullptr);
        EXPECT_NE(kind, second) << "a copy, not the table's kind";
        EXPECT_EQ(kind->Name(), second->Name());
        EXPECT_EQ(kind->_backgrounds, second->_backgrounds) << "its pictures are the named kind's";
        EXPECT_EQ(kind->CardsPack(), second->CardsPack());
        EXPECT_EQ(kind->GetMissionType(), Kind::MissionType::kFindObjects);
        EXPECT_EQ(kind->GetMissionObjectName(), 5);
        EXPECT_EQ(kind->GetMissionObjectType(), 2);
        EXPECT_EQ(kind->GetMissionObjectCount(), 4);
        EXPECT_EQ(kind->_xmlComputeExp, made._dungeonGameData->_xmlComputeExp);
    }
    EXPECT_EQ(second->ToString(), secondBefore) << "the tables stay as loaded";
    // The queue still holds its one value, which a random choice of kind would have taken.
    EXPECT_EQ(script->normals.size(), 1u) << "a named kind draws nothing";

    // A name the tables do not hold: a copy of a random kind, given the stored fields.
    made._dungeonGameData->_name = "gone";
    made.Save();
    KOTRIL_DungeonMap loaded(3, 3);
    loaded._nameDungeon = "kind.bin";
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.DungeonGameData()->Name(), "gone");
    // The queued 0 is drawn this time and picks the first kind, so the pictures are that kind's
    // while the name comes from the file.
    EXPECT_EQ(loaded.DungeonGameData()->_backgrounds, firstBackgrounds);
    EXPECT_NE(data->Dungeons()[0]->Name(), "gone");
    EXPECT_EQ(second->ToString(), secondBefore);
}

TEST_F(MazeFile, ReadingTwentyOpponentsAdvancesTheCounterAndKeepsTheirNumbers) {
    KOTRIL_DungeonMap made(2, 1);
    made._nameDungeon = "many.bin";
    for (int x = 0; x < 2; ++x) {
        Node* room = made.PutRoom(x, 0);
        for (int i = 0; i < 10; ++i) {
            auto avatar = std::make_shared<Node::Avatar>();
            // The numbers run from 5000 to 5019: the second room's last opponent gets 5000 + 1 *
            // 10 + 9.
            avatar->_ID = static_cast<std::uint32_t>(5000 + x * 10 + i);
            room->_avatars.push_back(avatar);
        }
    }
    made.Save();
    // Read after the first maze was built, so its own twenty opponents are not part of the
    // difference measured below.
    const int before = PlayerPrefs::GetInt(Node::Avatar::kCounterKey, 1);
    KOTRIL_DungeonMap loaded(2, 1);
    loaded._nameDungeon = "many.bin";
    ASSERT_TRUE(loaded.Load());
    // The counter moves by one per opponent read, 2 * 10 = 20 in all, although each opponent ends
    // up with its stored number.
    EXPECT_EQ(PlayerPrefs::GetInt(Node::Avatar::kCounterKey, 1), before + 20);
    for (int x = 0; x < 2; ++x)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(loaded.GetRoom(x, 0)->_avatars.at(static_cast<std::size_t>(i))->ID(),
                      static_cast<std::uint32_t>(5000 + x * 10 + i));
}

}  // namespace
