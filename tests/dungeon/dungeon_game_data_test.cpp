// The dungeon content: packs and their ranges, kinds, parameters, prize weights, and the load.
#include "dungeon/model/dungeon_game_data.h"

#include <gtest/gtest.h>

#include <set>

#include "app/boot_scenes.h"
#include "core/model/game_data.h"
#include "dungeon/dungeon_menu.h"
#include "foundation/online_fixture.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "server/dungeon_game_data_loader.h"
#include "support/dungeon_support.h"
#include "support/fake_server.h"

namespace {

using Data = KOTRIL_DungeonGameData;
using Type = Data::CardPack::Type;

// Lines 0 to 7; line 5 and line 6 are special cards.
const char* kFixture = R"(<content>
  <cards tag="p">
    @0@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0
    @1@m@2@l@a@b@1@1@1@1@1@1@1@1@0@0@0
    not a card line
    @2@m@3@a@a@b@1@1@1@1@1@1@1@1@0@0@0

    @3@m@4@a@a@b@1@1@1@1@1@1@1@1@0@0@0
    @4@m@5@w@a@b@1@1@1@1@1@1@1@1@0@0@0
    @5@s@6@w1@s@bg_special_w@1@1@1@1@1@1@1@1@0@0@0
    @6@s@7@f1@s@bg_special_f@1@1@1@1@1@1@1@1@0@0@0
    @7@m@8@i@a@b@1@1@1@1@1@1@1@1@0@0@0
    <all min="1" max="9"/>
    <land min="4" max="6"/>
    <amphibia min="2" max="2"/>
    <water min="5,0" max="7,5"/>
    <flying min="6" max="8"/>
    <prehistoric min="x" max="3"/>
    <special min="6" max="7"/>
  </cards>
  <cards tag="q"><all min="1" max="3"/>@8@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0
    @9@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0</cards>
  <cards><all min="0" max="1"/></cards>
  <cards tag="q">
    @0@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0
    <all min="1" max="2"/><land min="1" max="2"/><amphibia min="1" max="2"/><water min="1" max="2"/>
    <flying min="1" max="2"/><insects min="1" max="2"/><prehistoric min="1" max="2"/><special min="1" max="2"/>
  </cards>
  <objects><once><object name="altar" template="Altar"/></once></objects>
  <dungeon name="zero" cardspack="p" type="kWater"><mission type="find" count="0"/></dungeon>
  <dungeon name="none" cardspack="p" type="kSomething"><mission type="find"/>
    <avatars available="2/5"><alltotem/><allavatar skin="2"/><totem_avatar_50_50/>
      <totem enableRatioYesNo="30/70"><totemtype value="kLand" ratio="5"/><totemtype value="kLand" ratio="7"/>
        <totemtype value="kWater" ratio="many"/></totem>
      <exp file="f.xml"/></avatars></dungeon>
  <dungeon name="untyped" cardspack="p"/>
  <dungeon name="bad counts" cardspack="p" type="kNone"><mission type="find" count="x"/>
    <avatars available="3-4"/></dungeon>
  <treasurefrequency name="kExpM_250" value="17"/>
  <treasurefrequency name="kAnimal" value="99"/>
  <parameters name="ratio" float="2,5"/>
  <parameters name="n" int="3"/>
  <parameters name="n" int="4" string="four"/>
  <parameters name="bad" int="4.5"/>
  <parameters name="flag" bool="TRUE"/>
</content>)";

// Each test starts with the fixture text already read and `pack` set to its pack "p". The tests
// script the random draws, then compare drawn lines by their index in that pack, so expected
// numbers are zero-based even though the fixture's `min` and `max` count from 1.
class DungeonContent : public ::testing::Test {
protected:
    // The asserts here are fatal, so a test body does not run with a null `pack`. The pack is
    // looked up only after the read, since the read is what fills the tables it points into.
    void SetUp() override {
        data = InstallDungeonData();
        ASSERT_TRUE(data->ReadText(kFixture));
        pack = data->GetCardPackByName("p");
        ASSERT_NE(pack, nullptr);
    }
    // The random source and the last mission difficulty are static and would outlive the test.
    // Left set, a scripted source or a hard difficulty would change the draws and prize weights of
    // whichever test runs next.
    void TearDown() override {
        Random::SetSource(nullptr);
        KOTRIL_DungeonMenu::_lastMissionDifficulty = DungeonMissionType::kCount;
    }
    // `Random` takes ownership of the script and the test keeps only a reference, which is valid
    // until the next `SetSource`. Tests refill `normals` and `choices` through it between draws.
    ScriptedRandom& Script() {
        auto* script = new ScriptedRandom(3);
        Random::SetSource(std::unique_ptr<RandomSource>(script));
        return *script;
    }
    // The index of a drawn line within the pack.
    int IndexOf(const std::string& line) const {
        // The lines of "p" differ in their leading number, so the first match is the drawn one; -1
        // means that the text is no line of the pack.
        const auto it = std::find(pack->_data.begin(), pack->_data.end(), line);
        return it == pack->_data.end() ? -1 : static_cast<int>(it - pack->_data.begin());
    }
    HeadlessDriver driver;
    Data* data = nullptr;
    // Both pointers are borrowed. A test that reads another text successfully has to look the pack
    // up again, because the read replaces the tables.
    Data::CardPack* pack = nullptr;
};

TEST_F(DungeonContent, PacksKeepTheirCardLinesAndReadableRanges) {
    EXPECT_EQ(data->GetCardPackCount(), 2) << "the pack without a tag is skipped";
    EXPECT_EQ(pack->_data.size(), 8u) << "lines without \"@\" and empty lines are dropped";
    // The first "q" holds two lines and the second holds one, so a size of 1 shows replacement; a
    // merge would give three.
    EXPECT_EQ(data->GetCardPackByName("q")->_data.size(), 1u) << "a repeated tag replaces the earlier pack";
    EXPECT_EQ(pack->_rangeCardByType.count(Type::kPrehistoric), 0u) << "an unreadable min skips the range";
    EXPECT_EQ(pack->_rangeCardByType.count(Type::kInsects), 0u);
    EXPECT_EQ(pack->GetRangeCardByType(Type::kWater), (std::pair<int, int>{4, 6})) << "\",\" decimals read";
    EXPECT_EQ(pack->Item(8), pack->Item(0));
    EXPECT_EQ(pack->Item(-3), pack->Item(0));
}

TEST_F(DungeonContent, ARangeGivesIndicesFromLowToHighMinusOne) {
    // Draws at and beyond both ends of the range give only its first and last index.
    ScriptedRandom& script = Script();
    // Scripted index draws are in thousandths: 3000 is index 3 and 4999 is still index 4. The land
    // range 4 to 6 becomes {3, 5}, so 0 is raised to index 3 and 1e9 is lowered to index 4.
    script.normals = {0, 1e9, 3000, 4999};
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) drawn.push_back(IndexOf(pack->GetRandomCardByType(Type::kLand)));
    EXPECT_EQ(drawn, (std::vector<int>{3, 4, 3, 4}));
    // An empty range takes its low index at once.
    script.normals = {7000};
    // Amphibia has min and max 2, which becomes {1, 1}. The 7000 left in the script would show up
    // as another index if a draw were made.
    EXPECT_EQ(IndexOf(pack->GetRandomCardByType(Type::kAmphibia)), 1);
    EXPECT_EQ(script.normals.size(), 1u) << "an empty range draws nothing";
}

// "min" and "max" count a pack's lines from 1: a family draws the lines min to max - 1.
TEST(DungeonPackRanges, MinAndMaxAreLinesCountedFromOneAndStayWithinThePack) {
    HeadlessDriver driver;
    Data* data = InstallDungeonData();
    std::string lines;
    // The lines carry their own index as leading number, so a drawn text maps back to exactly one
    // index. None is a special card, so no draw is rejected and repeated.
    for (int i = 0; i < 8; ++i) lines += "@" + std::to_string(i) + "@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0\n";
    const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        const char* min;
        const char* max;
        std::pair<int, int> range;
        std::set<int> drawn;
    } cases[] = {
        {"1", "1", {0, 0}, {0}},
        {"3", "5", {2, 4}, {2, 3}},
        {"1", "9", {0, 8}, all},
        // A server's range beyond the pack's lines is bounded by them: no draw leaves the int range.
        {"1", "3000000", {0, 8}, all},
        {"-40", "2", {0, 1}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max);
        ASSERT_TRUE(data->ReadText("<c><cards tag=\"p\">" + lines + "<land min=\"" + c.min + "\" max=\"" +
                                   c.max + "\"/></cards></c>"));
        // The pack is fetched again on each pass, as the read just before has replaced the earlier
        // one.
        const Data::CardPack* pack = data->GetCardPackByName("p");
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->GetRangeCardByType(Type::kLand), c.range);
        // A fixed seed makes the 300 draws repeatable. That many draws over at most eight lines
        // leave practically no chance of missing one, so the set can be compared for equality and
        // not just for inclusion.
        Random::Seed(5);
        std::set<int> drawn;
        for (int i = 0; i < 300; ++i) {
            const std::string line = pack->GetRandomCardByType(Type::kLand);
            // A text that is not in the pack would give the end position, 8, which is in none of
            // the expected sets, so the comparison below would still catch it.
            const auto it = std::find(pack->_data.begin(), pack->_data.end(), line);
            drawn.insert(static_cast<int>(it - pack->_data.begin()));
        }
        EXPECT_EQ(drawn, c.drawn);
    }
}

// The server's counts are bounded: a room holds no more opponents than its locators show.
TEST(DungeonKinds, OpponentsPerRoomAreBoundedByTheRoom) {
    HeadlessDriver driver;
    Data* data = InstallDungeonData();
    // The upper bound is 6 and the lower is 0, applied to each end separately: "-3/4" becomes 0
    // and 4, while "2/5" passes unchanged.
    const struct {
        const char* available;
        int min, max;
    } cases[] = {{"3000000/4000000", 6, 6}, {"20000/20000", 6, 6}, {"2/5", 2, 5}, {"-3/4", 0, 4}};
    for (const auto& c : cases) {
        // The text must give a `type`, since a kind without one is skipped. That exactly one kind
        // remains on each pass also shows that a read replaces the kinds and does not add to them.
        ASSERT_TRUE(
            data->ReadText(std::string("<c><dungeon name=\"k\" cardspack=\"p\" type=\"kNone\"><avatars "
                                       "available=\"") +
                           c.available + "\"/></dungeon></c>"));
        ASSERT_EQ(data->Dungeons().size(), 1u);
        EXPECT_EQ(data->Dungeons()[0]->MinAvatarPerRoom(), c.min) << c.available;
        EXPECT_EQ(data->Dungeons()[0]->MaxAvatarPerRoom(), c.max) << c.available;
    }
}

TEST_F(DungeonContent, SpecialLinesAreDrawnAgainForAnimalFamiliesOnly) {
    ScriptedRandom& script = Script();
    LogCapture log;
    script.normals = {5000, 4000};  // line 5 (special), then line 4
    EXPECT_EQ(IndexOf(pack->GetRandomCardByType(Type::kWater)), 4);
    EXPECT_TRUE(log.Contains("ho tornato una carta speciale quando invece dovevo avere una carta: water"));
    script.normals = {5000};
    EXPECT_EQ(IndexOf(pack->GetRandomCardByType(Type::kSpecial)), 5);
    // `kAll` accepts special cards too: index 6 is taken at the first draw.
    script.normals = {6000};
    EXPECT_EQ(IndexOf(pack->GetRandomCardByType(Type::kAll)), 6);

    // A range of special lines only still ends: line 0, as no plain line is in it.
    log.Clear();
    // Flying has the range {5, 7}, and both of its lines are special. With the script empty the
    // draws no longer matter, because either index is rejected.
    script.normals.clear();
    EXPECT_EQ(IndexOf(pack->GetRandomCardByType(Type::kFlying)), 0);
    // One warning is logged per rejected draw, so this count proves that the loop stops at
    // `kMaxDraws`.
    EXPECT_EQ(log.Count(LogLevel::kWarning), static_cast<std::size_t>(Data::CardPack::kMaxDraws));
    // A family without a range gives line 0 with the lookup error.
    log.Clear();
    EXPECT_EQ(IndexOf(pack->GetRandomCardByType(Type::kInsects)), 0);
    EXPECT_TRUE(log.Contains("The key is not present in the Dictionary: insects"));
}

TEST_F(DungeonContent, KindsParametersAndWeights) {
    ASSERT_EQ(data->Dungeons().size(), 3u) << "the kind without a type is skipped";
    const Data::Dungeon& zero = *data->Dungeons()[0];
    const Data::Dungeon& none = *data->Dungeons()[1];
    const Data::Dungeon& bad = *data->Dungeons()[2];
    // A mission count of 0 is read as 1, and so is the missing count of the next kind, so a find
    // mission has at least one object.
    EXPECT_EQ(zero.GetMissionObjectCount(), 1);
    EXPECT_EQ(zero.Type(), Data::TotemType::kWater);
    // The kind names no backgrounds, so it gets this default list of four rooms.
    EXPECT_EQ(zero._backgrounds,
              (std::vector<std::string>{"room.lava.01", "room.lava.02", "room.lava.03", "room.lava.04"}));
    EXPECT_TRUE(zero._expFile.empty());
    EXPECT_EQ(none.GetMissionObjectCount(), 1);
    EXPECT_EQ(none.GetMissionType(), Data::Dungeon::MissionType::kFindObjects);
    // An unknown type name such as "kSomething" becomes `kNone` and the kind stays, whereas a
    // missing type drops the kind.
    EXPECT_EQ(none.Type(), Data::TotemType::kNone);
    EXPECT_EQ(none.MinAvatarPerRoom(), 2);
    EXPECT_EQ(none.MaxAvatarPerRoom(), 5);
    // These two flags are set by the mere presence of their elements, which carry no attributes in
    // the fixture.
    EXPECT_TRUE(none.IsOnlyTotem() && none.IsAvatarAndTotem5050());
    EXPECT_EQ(none.IsOnlyAvatar(), "2");
    EXPECT_EQ(none.GetTotemPossibilityMin(), 30);
    EXPECT_EQ(none.GetTotemPossibilityMax(), 70);
    EXPECT_EQ(none.GetTotemFrequencyByType(Data::TotemType::kLand), 7) << "a repeated family replaces";
    // The ratio "many" cannot be read, so no entry is stored for the family, not even a zero.
    EXPECT_EQ(none._totemRatioFrequency.count(Data::TotemType::kWater), 0u);
    EXPECT_EQ(none._expFile, "f.xml");
    // The mission says "find", but its count "x" cannot be read, so the kind falls back to the
    // kill mission.
    EXPECT_EQ(bad.GetMissionType(), Data::Dungeon::MissionType::kkillThemAll);
    // The two numbers may be separated by "-" as well as "/": "3-4" gives 3 and 4.
    EXPECT_EQ(bad.MinAvatarPerRoom(), 3);
    EXPECT_EQ(bad.MaxAvatarPerRoom(), 4);

    Data::Parameters& p = data->GetParameters();
    EXPECT_FLOAT_EQ(p.GetFloat("ratio"), 2.5f);
    // The second "n" replaces the first, and one parameter can hold an int and a string side by
    // side.
    EXPECT_EQ(p.GetInt("n"), 4);
    EXPECT_EQ(p.GetString("n"), "four");
    EXPECT_TRUE(p.GetBool("flag"));
    LogCapture log;
    EXPECT_EQ(p.GetInt("bad"), 0) << "an unreadable value skips the parameter";
    EXPECT_FALSE(p.GetBool("forceAllTotem"));
    EXPECT_FALSE(p.GetBool("forceAllTotem"));
    EXPECT_EQ(p.GetString("cardpack_easy"), "");
    // Four reads miss, but `forceAllTotem` is missed twice and reported once, which leaves "bad",
    // "forceAllTotem" and "cardpack_easy".
    EXPECT_EQ(log.Count(LogLevel::kWarning), 3u) << "one warning per absent name";
    // Asking for an absent name must not insert it, or the name would count as present from then
    // on.
    EXPECT_EQ(p.Values.count("forceAllTotem"), 0u);

    EXPECT_EQ(data->_specialGiftFrequency_Exp250M, 17);
    p.Values["specialGiftFrequency_SpecialCard"]._int = 60;
    p.Values["specialGiftFrequency_Exp1000F"]._int = 5;
    p.Values["specialGiftFrequency_Animal"]._int = 9;
    // The weights come from the parameters, with 0 for each absent one. The single `Exp1000F`
    // value of 5 stands in both of the last places, and the 17 read from the treasure table does
    // not appear.
    const std::vector<float> plain = {60, 0, 0, 0, 0, 0, 5, 5};
    for (auto last : {DungeonMissionType::kCount, DungeonMissionType::kEasy, DungeonMissionType::kNormal}) {
        KOTRIL_DungeonMenu::_lastMissionDifficulty = last;
        EXPECT_EQ(data->SpecialGiftFrequency(), plain);
    }
    // Only after a hard or master mission is there a ninth weight, the animal's. It is the
    // parameter's 9, not the 99 of the fixture's treasure table.
    for (auto last : {DungeonMissionType::kHard, DungeonMissionType::kMaster}) {
        KOTRIL_DungeonMenu::_lastMissionDifficulty = last;
        std::vector<float> withAnimal = plain;
        withAnimal.push_back(9);
        EXPECT_EQ(data->SpecialGiftFrequency(), withAnimal);
    }
    ScriptedRandom& script = Script();
    // The loop above leaves `kMaster` as the last difficulty, so nine weights are in play and the
    // zero-based choice 8 is the last of them. An easier difficulty would leave only eight.
    script.choices = {8};
    EXPECT_EQ(data->GetSpecialGiftCard(), static_cast<int>(SpecialCardInsideTreasure::kExpF_5000));
}

TEST_F(DungeonContent, ARandomFindKindDrawsItsObject) {
    ScriptedRandom& script = Script();
    // 1999 thousandths select index 1, the kind "none", whose mission is to find objects; such a
    // kind then draws an object name and a family, in that order.
    script.normals = {1999, 7, 3};  // kind 1 of 3, name 7, family 3
    const auto kind = data->GetDungeon();
    ASSERT_NE(kind, data->Dungeons()[1]) << "a copy, so that no maze changes the tables";
    EXPECT_EQ(kind->Name(), data->Dungeons()[1]->Name());
    EXPECT_EQ(kind->GetMissionObjectName(), 7);
    EXPECT_EQ(kind->GetMissionObjectType(), 3);
    EXPECT_EQ(data->Dungeons()[1]->GetMissionObjectType(), -1) << "the table's kind draws nothing";
    // 2500 selects index 2, the kind "bad counts", which has become a kill kind. Its object family
    // therefore stays at -1.
    script.normals = {2500};
    EXPECT_EQ(data->GetDungeon()->GetMissionObjectType(), -1) << "a kill kind draws nothing more";
    EXPECT_TRUE(script.normals.empty());
    // A lookup by name returns the table's own object, unlike the random pick, so a change made
    // through it would change the table.
    EXPECT_EQ(data->GetDungeon("bad counts"), data->Dungeons()[2]);
}

TEST_F(DungeonContent, AMalformedTextKeepsTheTables) {
    LogCapture log;
    // The elements are left unclosed, so parsing fails. The earlier packs and kinds must survive,
    // which means nothing may be cleared before the text has parsed; the rejected text goes to the
    // log.
    EXPECT_FALSE(data->ReadText("<content><cards tag=\"x\">"));
    EXPECT_NE(data->GetCardPackByName("p"), nullptr);
    EXPECT_EQ(data->Dungeons().size(), 3u);
    EXPECT_TRUE(log.Contains("<content><cards tag=\"x\">"));
}

TEST(DungeonBuiltInContent, EveryNamedPackExistsAndEveryKindIsComplete) {
    HeadlessDriver driver;
    Data* data = InstallBuiltinDungeonData();
    const Data::Parameters& p = data->GetParameters();
    for (const char* name :
         {"cardpack_easy", "cardpack_normal", "cardpack_hard", "cardpack_easyfilter", "cardpack_normalfilter",
          "cardpack_hardfilter", "cardpack_cerbero", "cardpack_master"}) {
        const std::string tag = p.GetString(name);
        // A parameter with an empty string stands for the pack "pack0".
        const Data::CardPack* pack = data->GetCardPackByName(tag.empty() ? "pack0" : tag);
        ASSERT_NE(pack, nullptr) << name;
        // The eight ranges are one for the whole pack, one for each of the six families and one
        // for special cards.
        EXPECT_EQ(pack->_rangeCardByType.size(), 8u) << tag;
        for (int t = 1; t <= 6; ++t) {
            // The same number is used as pack family and, below, as card type, so the two enums
            // have to keep equal values from 1 to 6.
            const auto [low, high] = pack->GetRangeCardByType(static_cast<Type>(t));
            // An empty range would let the loop below pass without checking a single card.
            ASSERT_LT(low, high) << tag << " " << t;
            for (int i = low; i < high; ++i) {
                KOTRIL_CardProperties card;
                ASSERT_NE(card.InitFromString(pack->Item(i)), -1) << tag << " line " << i;
                // A wrong range end in the built-in text shows up here as a card of a neighbouring
                // family.
                EXPECT_EQ(static_cast<int>(card.Type()), t) << tag << " line " << i;
            }
        }
    }
    EXPECT_NE(data->GetCardPackByName("pack0"), nullptr);
    ASSERT_GE(data->Dungeons().size(), 2u);
    // Both flags gather over the whole table, so the built-in kinds must include at least one
    // mission of each sort.
    bool kill = false, find = false;
    for (const auto& kind : data->Dungeons()) {
        kill = kill || kind->GetMissionType() == Data::Dungeon::MissionType::kkillThemAll;
        find = find || kind->GetMissionType() == Data::Dungeon::MissionType::kFindObjects;
        EXPECT_EQ(kind->_backgrounds.size(), 9u) << kind->Name();
        EXPECT_EQ(kind->_totemRatioFrequency.size(), 6u) << kind->Name();
        EXPECT_EQ(kind->MinAvatarPerRoom(), 3);
        EXPECT_EQ(kind->MaxAvatarPerRoom(), 4);
        EXPECT_NE(data->GetCardPackByName(kind->CardsPack()), nullptr) << kind->Name();
        // A kind's formula file needs a built-in text, because that is what is used offline or
        // when its download fails.
        EXPECT_NE(data->FormulaText(kind->_expFile), "") << kind->Name();
    }
    EXPECT_TRUE(kill && find);
    EXPECT_EQ(p.GetInt("specialGiftFrequency_SpecialCard"), 60);
    EXPECT_EQ(p.GetInt("specialGiftFrequency_Animal"), 10);
}

// --- the load ---

class DungeonLoad : public ::testing::Test {
protected:
    // `OFFLINE` is static, so it is put back for the tests that follow.
    void TearDown() override { KOTRIL_GameData::OFFLINE = false; }
    // Builds the content object with a small built-in copy. The tests set `OFFLINE` and the
    // server's replies first and step the driver afterwards, so the load that runs in those steps
    // finds the fields filled here.
    Data* Make() {
        Data::Done = false;  // left by earlier tests
        // The loader the hall installs when it makes the kept object.
        KOTRIL_DungeonGameDataLoader::Install();
        auto* d = GameObject::Create("DungeonGameData")->AddComponent<Data>();
        d->_dungeonXML = kBuiltIn;
        d->_formulaTexts = {{"a.xml", "<root><variable name=\"$x\" value=\"1\"/></root>"}};
        return d;
    }
    // The tag "builtin" and the kind "k" occur in no downloaded text of these tests, so finding
    // them tells which source was read.
    static constexpr const char* kBuiltIn =
        R"(<c><cards tag="builtin"><all min="1" max="2"/>@1@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0</cards>
<dungeon name="k" cardspack="builtin" type="kNone"><avatars><exp file="a.xml"/></avatars></dungeon></c>)";
    HeadlessDriver driver;
};

TEST_F(DungeonLoad, OfflineReadsTheBuiltInCopyWithoutRequests) {
    KOTRIL_GameData::OFFLINE = true;
    // No reply is prepared; the server is here to show that offline mode sends no request.
    OnlineFixture online;
    LogCapture log;
    Data* data = Make();
    // A second content object must give way to the first: `GetInstance` stays with `data` and
    // "Later" is gone after a few steps.
    GameObject::Create("Later")->AddComponent<Data>();
    driver.Step(1);
    ASSERT_TRUE(driver.RunUntil([&] { return Data::Done && !data->Dungeons().empty(); }, 2));
    driver.Step(2);
    EXPECT_EQ(Data::GetInstance(), data);
    EXPECT_FALSE(driver.Exists("Later"));
    EXPECT_NE(data->GetCardPackByName("builtin"), nullptr);
    // The kind names "a.xml", the first entry of the built-in formula texts, so its formula is
    // filled from there.
    EXPECT_EQ(data->Dungeons()[0]->_xmlComputeExp, data->_formulaTexts[0]._text);
    EXPECT_TRUE(log.Contains("*** Downloaded dungeon from LOCAL parameters"));
    EXPECT_TRUE(online.server.Requests().empty());
}

TEST_F(DungeonLoad, OnlineUsesTheDownloadAndFallsBackSafely) {
    KOTRIL_GameData::OFFLINE = false;
    OnlineFixture online;
    // The three kinds below cover the three outcomes for a formula file: "w.xml" is served,
    // "../a.xml" is refused by name, and "a.xml" answers 404 and falls back to the built-in text.
    const std::string doc = online.PathOf(KOTRIL_Urls::kDungeonFileConfig + "dungeon.xml");
    const std::string formula = online.PathOf(KOTRIL_Urls::kDungeonFileConfig + "w.xml");
    online.server.Reply(
        doc, R"(<c><cards tag="www"><all min="1" max="2"/>@1@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0</cards>
<dungeon name="w" cardspack="www" type="kNone"><avatars><exp file="w.xml"/></avatars></dungeon>
<dungeon name="refused" cardspack="www" type="kNone"><avatars><exp file="../a.xml"/></avatars></dungeon>
<dungeon name="missing" cardspack="www" type="kNone"><avatars><exp file="a.xml"/></avatars></dungeon></c>)");
    online.server.Reply(formula, "<root/>", "text/plain");
    online.server.Fail(online.PathOf(KOTRIL_Urls::kDungeonFileConfig + "a.xml"), 404);
    LogCapture log;
    Data* data = Make();
    driver.Step(1);
    ASSERT_TRUE(driver.RunUntil([&] { return Data::Done; }, 10));
    ASSERT_NE(data->GetCardPackByName("www"), nullptr);
    EXPECT_TRUE(log.Contains("*** Downloaded dungeon from WWW"));
    ASSERT_EQ(data->Dungeons().size(), 3u);
    // `Done` reports the tables, not the formula files, so the test waits separately for the
    // failed file before it checks the texts.
    ASSERT_TRUE(driver.RunUntil([&] { return log.Contains("*** ERRORE caricamento file a.xml"); }, 10));
    driver.Step(2);
    EXPECT_EQ(data->Dungeons()[0]->_xmlComputeExp, "<root/>");
    EXPECT_EQ(data->Dungeons()[1]->_xmlComputeExp, "") << "a refused name has no built-in text here";
    EXPECT_EQ(data->Dungeons()[2]->_xmlComputeExp, data->_formulaTexts[0]._text);
    EXPECT_TRUE(log.Contains("formula file name refused"));
    EXPECT_EQ(online.server.RequestsTo(formula).size(), 1u);
    // The refused name must not reach the server in any form, so the recorded paths are searched
    // for "..".
    for (const auto& r : online.server.Requests()) EXPECT_EQ(r.path.find(".."), std::string::npos) << r.path;

    // A malformed download keeps the tables; a failed one falls back to the built-in copy.
    online.server.Reply(doc, "<c><cards");
    data->Load();
    // `Load` clears `Done` before it returns; otherwise the waits below would end at once on the
    // previous load's result.
    EXPECT_FALSE(Data::Done);
    ASSERT_TRUE(driver.RunUntil([&] { return Data::Done; }, 10));
    EXPECT_NE(data->GetCardPackByName("www"), nullptr);
    // Unlike the malformed text, a failed transfer replaces the good tables already held with the
    // built-in copy.
    online.server.Fail(doc, 500);
    data->Load();
    ASSERT_TRUE(driver.RunUntil([&] { return Data::Done; }, 10));
    EXPECT_NE(data->GetCardPackByName("builtin"), nullptr);
    // One request for the document per load: the first, the malformed one and the failed one.
    EXPECT_EQ(online.server.RequestsTo(doc).size(), 3u);
}

// A download that leaves no dungeon kind would leave every maze without rooms: the built-in copy is read,
// as after a failed transfer; a bad download after a good one keeps the tables it has.
TEST_F(DungeonLoad, AReadWithoutAnyKindTakesTheBuiltInCopy) {
    KOTRIL_GameData::OFFLINE = false;
    OnlineFixture online;
    const std::string doc = online.PathOf(KOTRIL_Urls::kDungeonFileConfig + "dungeon.xml");
    // The first reply does not parse; the second does and holds a pack, but no kind.
    const struct {
        const char* name;
        const char* reply;
    } cases[] = {
        {"malformed", "<c><cards"},
        {"no dungeon element",
         R"(<c><cards tag="www"><all min="1" max="2"/>@1@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0</cards></c>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        online.server.Reply(doc, c.reply);
        LogCapture log;
        Data* data = Make();
        driver.Step(1);
        ASSERT_TRUE(driver.RunUntil([&] { return Data::Done; }, 10));
        ASSERT_EQ(data->Dungeons().size(), 1u);
        EXPECT_EQ(data->Dungeons()[0]->Name(), "k");
        EXPECT_NE(data->GetCardPackByName("builtin"), nullptr);
        // The pack from the download without kinds is not kept beside the built-in one, so packs
        // and kinds come from the same source.
        EXPECT_EQ(data->GetCardPackByName("www"), nullptr);
        EXPECT_TRUE(log.Contains("no dungeon kind read, the built-in copy is loaded"));

        // Later loads: a good download replaces the tables, a bad one keeps them.
        online.server.Reply(
            doc, R"(<c><cards tag="www"><all min="1" max="2"/>@1@m@1@l@a@b@1@1@1@1@1@1@1@1@0@0@0</cards>
<dungeon name="w" cardspack="www" type="kNone"/></c>)");
        data->Load();
        ASSERT_TRUE(driver.RunUntil([&] { return Data::Done; }, 10));
        ASSERT_EQ(data->Dungeons().size(), 1u);
        EXPECT_EQ(data->Dungeons()[0]->Name(), "w");
        online.server.Reply(doc, "<c><cards");
        data->Load();
        ASSERT_TRUE(driver.RunUntil([&] { return Data::Done; }, 10));
        EXPECT_EQ(data->Dungeons()[0]->Name(), "w");
        // The next case makes its own content object, which would give way to this one if it still
        // existed; the step lets the destruction take effect.
        Object::Destroy(data->GetGameObject());
        driver.Step(1);
    }
}

// The hall holds the content object: offline it reads the built-in copy, and it outlives the hall.
TEST(DungeonInTheHall, TheBuiltInContentLoadsOfflineAndIsKept) {
    // Static state of earlier tests is cleared before the driver starts, so the instance found
    // below is the one made by this boot.
    ClassEvents::ResetAll();
    Data::Done = false;  // left by earlier tests
    HeadlessDriver driver([] { BootScenes::Register(true, false); });
    ASSERT_TRUE(driver.Boot("First"));
    ASSERT_TRUE(driver.RunUntil([] { return SceneManager::CurrentScene() == "MainMenu"; }, 12));
    // The instance is checked first because the content object may not exist yet when the scene
    // name has already changed.
    ASSERT_TRUE(driver.RunUntil([] { return Data::GetInstance() && Data::Done; }, 5));
    Data* data = Data::GetInstance();
    EXPECT_NE(data->GetCardPackByName("pack0"), nullptr);
    EXPECT_GE(data->Dungeons().size(), 2u);
    // The formula texts are filled after `Done`, so some time passes before they are compared.
    driver.RunFor(1);
    for (const auto& kind : data->Dungeons())
        EXPECT_EQ(kind->_xmlComputeExp, data->FormulaText(kind->_expFile));
    // Loading the hall again brings a second content object, which tests that the kept one
    // survives the scene change and wins.
    SceneManager::LoadScene("MainMenu");
    driver.Step(3);
    EXPECT_EQ(Data::GetInstance(), data) << "kept, and the new hall's copy gave way";
    // This test has no fixture to reset the static flag, so it does so itself.
    KOTRIL_GameData::OFFLINE = false;
}

}  // namespace
