/*
 * Checks the card record in its two stored forms, the text line with fields separated by '@' and
 * the binary record, and the values derived from it. Most line tests read a line, write it back
 * and compare the text or a dump of the fields. The derived values depend on tuning values held by
 * a component, so some tests create that object under a headless driver and one leaves it out on
 * purpose. Ids made up for lines without one come from a counter shared by all cards, which the
 * line fixture resets before each test.
 */
#include "core/records/card_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/model/game_properties.h"
#include "foundation/file.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"

namespace {

using Card = KOTRIL_CardProperties;
using CardType = Card::AAcard_Type;
using Grender = Card::AAcard_Grender;

// All eighteen fields, the last being the digital flag. The multiplier "1,5" has a decimal comma,
// which is read like a point.
constexpr const char* kSample = "@12@m@1001@l@bear@bg1@10@8@5@1,5@1@1@20@16@3@2@0@1";

class CardLine : public ::testing::Test {
protected:
    void SetUp() override {
        // Made-up ids start again at 1, so the expected ids do not depend on which tests ran
        // before.
        Card::ResetIndexForTests();
        Log::SetEcho(false);
    }
    void TearDown() override { Log::SetEcho(true); }
};

// Every field a line sets, in one comparable text.
std::string Dump(const Card& c) {
    // The order matters to the callers: the rejected lines compare a prefix of this text, and the
    // round trip cuts off the last word, the digital flag. Empty texts show up as double spaces.
    return std::to_string(c._ID) + " " + Card::GrenderToString(c._grender) + " " + c._name + " " +
           std::to_string(static_cast<int>(c._type)) + " " + c._fileAnimal + " " + c._fileBackground + " " +
           std::to_string(c._attack) + " " + std::to_string(c._defence) + " " +
           std::to_string(c._experience) + " " + std::to_string(c._expPetMult) + " " +
           std::to_string(c._expAdultMult) + " " + std::to_string(c._expEvoMult) + " " +
           std::to_string(c._maxAttack) + " " + std::to_string(c._maxDefence) + " " +
           std::to_string(c._expProgress) + " " + std::to_string(c._expProgressValue) + " " +
           std::to_string(c._feeding_count_bread) + "/" + std::to_string(c._counter_usage) + " " +
           std::to_string(c._feeding_count_water) + "/" + std::to_string(c._total_usage) + " " +
           (c._digital ? "digital" : "rare");
}

TEST_F(CardLine, SampleLineReadsEveryField) {
    Card card;
    EXPECT_EQ(card.InitFromString(kSample), 12);
    // The usage counters are filled from the feeding counts of the line, so they read 2/2 and 0/0
    // and not their default of 10.
    EXPECT_EQ(
        Dump(card),
        "12 m 1001 1 bear bg1 10 8 5 1.500000 1.000000 1.000000 20 16 3.000000 3.000000 2/2 0/0 digital");
}

// One line as it comes in, the text expected back and the id that reading it returns.
struct LineCase {
    const char* line;
    const char* written;  // the line the record writes back
    int id;
};

TEST_F(CardLine, ReadWriteReadGivesTheSameLine) {
    // What is written is a normal form: seventeen fields without the digital flag, codes in lower
    // case and a point in fractions. The two lines without an id take 1 and 2 in turn, so their
    // order in this list matters.
    const LineCase cases[] = {
        {kSample, "@12@m@1001@l@bear@bg1@10@8@5@1.5@1@1@20@16@3@2@0", 12},
        // kind letters and type codes in either case
        {"@7@F@1002@W2@shark@bg@1@2@3@1@1.25@2@4@5@0.5@1@2",
         "@7@f@1002@w2@shark@bg@1@2@3@1@1.25@2@4@5@0.5@1@2", 7},
        {"@8@s@1003@ALL5@sp@bg@0@0@1@1@1@1@0@0@0@0@0", "@8@s@1003@all5@sp@bg@0@0@1@1@1@1@0@0@0@0@0", 8},
        {"@9@b@1004@bkZB@bk@bg@0@0@1@1@1@1@0@0@0@3@3@1", "@9@b@1004@bkzb@bk@bg@0@0@1@1@1@1@0@0@0@3@3", 9},
        // an unknown code is a custom type that writes its code back (lower case)
        {"@10@x@1005@ZZ9@pack@bg@3@1010@1@1@1@1@0@0@0@0@0", "@10@x@1005@zz9@pack@bg@3@1010@1@1@1@1@0@0@0@0@0",
         10},
        // spaces anywhere are dropped
        {" @ 11 @m@10 06@l@be ar@bg@1@2@3@1@1@1@4@5@0@0@0", "@11@m@1006@l@bear@bg@1@2@3@1@1@1@4@5@0@0@0", 11},
        // 16 fields: the line has no id and gets the next made-up one, its fields one place later
        {"@m@1007@a@frog@bg@7@9@1@1@1.2@1.5@14@16@0@0@0", "@1@m@1007@a@frog@bg@7@9@1@1@1.2@1.5@14@16@0@0@0",
         1},
        // 15 fields after the made-up id: no feeding counts
        {"@m@1008@a@newt@bg@8@7@1@1@1@1@15@13@0", "@2@m@1008@a@newt@bg@8@7@1@1@1@1@15@13@0@0@0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Card card;
        ASSERT_EQ(card.InitFromString(c.line), c.id);
        const std::string written = card.ToString();
        EXPECT_EQ(written, c.written);
        Card again;
        // The written line carries its id, even a made-up one, so the second reading takes no new
        // number.
        ASSERT_EQ(again.InitFromString(written), c.id);
        EXPECT_EQ(again.ToString(), written);
        // The last word is left out because the digital flag is not written: the sample card is
        // digital at first and no longer so when read back.
        EXPECT_EQ(Dump(again).substr(0, Dump(again).rfind(' ')), Dump(card).substr(0, Dump(card).rfind(' ')));
    }
}

TEST_F(CardLine, FloatsAcrossTheRangeAreWrittenSoTheLineReadsBack) {
    // Multipliers and the level progress, tiny to the edge of the 32-bit range.
    const float values[] = {0.0f,          1e-12f,         1e-5f,         0.000123456f, -0.00082901f,
                            0.5f,          -3.25f,         1.2f,          12345678.0f,  1e9f,
                            2147483520.0f, -2147483520.0f, 2147483648.0f, 987654.3f};
    for (float v : values) {
        SCOPED_TRACE(v);
        Card card;
        ASSERT_EQ(card.InitFromString("@1@m@1001@l@bear@bg1@10@8@5@1@1@1@20@16@0@0@0"), 1);
        card._expPetMult = v;
        card._expEvoMult = -v;
        card._expProgressValue = v;
        const std::string line = card.ToString();
        // The search begins after the picture name, since the "e" in "bear" would be taken for an
        // exponent.
        EXPECT_EQ(line.find_first_of("eE", line.find("bg1")), std::string::npos) << line;
        Card again;
        ASSERT_EQ(again.InitFromString(line), 1) << line;
        // Seven significant digits at most; below the last fraction digit a value reads as 0.
        const float tolerance = std::max(std::fabs(v) * 6e-7f, 1e-9f);
        EXPECT_NEAR(again._expPetMult, v, tolerance) << line;
        EXPECT_NEAR(again._expEvoMult, -v, tolerance) << line;
        EXPECT_NEAR(again._expProgressValue, v, tolerance) << line;
    }
    // The review's own line: the progress 12345678 used to come back as "1.234568e+07".
    Card card;
    ASSERT_EQ(card.InitFromString("@1@m@1001@l@bear@bg1@10@8@5@1@1@1@20@16@12345678@0@0"), 1);
    // Seven significant digits of 12345678 are 1234568, and a zero fills the last place.
    EXPECT_EQ(card.ToString(), "@1@m@1001@l@bear@bg1@10@8@5@1@1@1@20@16@12345680@0@0");
}

TEST_F(CardLine, CustomTypeKeepsItsCodeAndDigitalFlagFollowsTheLine) {
    Card custom;
    custom.InitFromString("@10@x@1005@ZZ9@pack@bg@3@1010@1@1@1@1@0@0@0@0@0");
    EXPECT_EQ(custom.Type(), CardType::kCustom);
    EXPECT_EQ(custom._customParameter, "zz9");

    Card rare;
    rare.InitFromString("@3@m@1001@l@bear@bg@1@2@3@1@1@1@4@5@0@0@0@0");
    EXPECT_FALSE(rare._digital);
    Card digital;
    // 7 counts as digital just like 1, so the flag is not compared with one fixed number.
    digital.InitFromString("@3@m@1001@l@bear@bg@1@2@3@1@1@1@4@5@0@0@0@7");
    EXPECT_TRUE(digital._digital);
}

TEST_F(CardLine, MissingPictureIsWrittenAndStoredAsNone) {
    Card card;
    card._ID = 4;
    card._name = "1001";
    card._type = CardType::kWater;
    EXPECT_EQ(card.ToString(), "@4@m@1001@w@none@@0@0@1@1@1@1@0@0@0@0@0");
    // Writing the line changes the card as well: the empty picture name is replaced in the record
    // itself. An empty background stays empty and gives the "@@" above.
    EXPECT_EQ(card._fileAnimal, "none");
}

TEST_F(CardLine, FieldThatDoesNotReadRejectsTheLine) {
    struct Bad {
        const char* line;
        const char* kept;  // the fields stored before the failing one
    };
    // Fields are stored as they are read, so a rejected card can be partly filled and callers must
    // go by the -1. The bad name shows this best: attack, defence and level behind it are stored
    // all the same. A bad id or too few fields leave the defaults, with level 1.
    const Bad cases[] = {
        // a bad attack keeps id, kind, name, type and pictures and nothing after them
        {"@12@f@1001@w@bear@bg1@ten@8@5@1@1@1@20@16@3@2@0", "12 f 1001 3 bear bg1 0 0 1"},
        {"@12@f@1001@w@bear@bg1@10@8@5@1@1@1@20@16@3@2@zero", "12 f 1001 3 bear bg1 10 8 5"},
        // a name that is no text number
        {"@12@f@bear@w@bear@bg1@10@8@5@1@1@1@20@16@3@2@0", "12 f bear 3 bear bg1 10 8 5"},
        // an id that is no integer stores nothing: the record could never be saved back
        {"@x12@f@1001@w@bear@bg1@10@8@5@1@1@1@20@16@3@2@0", "0 m  0   0 0 1"},
        // fewer than 15 fields even with a made-up id
        {"@m@1001@l@bear@bg1@1@2@3", "0 m  0   0 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        Card card;
        EXPECT_EQ(card.InitFromString(c.line), -1);
        // Compares just as much of the dump as the case spells out; later fields are not checked.
        EXPECT_EQ(Dump(card).substr(0, std::string(c.kept).size()), c.kept);
        EXPECT_FALSE(log.Lines().empty());
    }
}

TEST(CardRecord, BinaryRecordRoundTripsEveryStoredField) {
    PlayerPrefs::UseMemoryStore();
    Util_File::UseTag("");
    Card card;
    // The feeding counts 3 and 4 also fill the usage counters, which matters for the comparison
    // below.
    card.InitFromString("@33@f@1010@p4@raptor@bg_p@14@8@40@1.25@1.5@2.75@24@14@7.5@3@4@0");
    // These fields are not part of a card line, so they are set by hand to give the binary record
    // something to carry.
    card._expProgress = 12.25f;
    card._feeding_counter_bread = 1.5f;
    card._feeding_counter_water = 2.5f;
    card._selected = true;
    card._waiting = 0.125f;
    card._counter = 6;
    card._customParameter = "not stored";

    auto out = Util_File::OpenWrite("card.bin", 32768);
    card.Write(*out);
    out->Close(true, false);
    auto in = Util_File::OpenRead("card.bin", true, false);
    ASSERT_TRUE(in);
    Card back;
    back.Read(*in);

    // The usage counters come from a card line only; a binary record leaves them at their defaults.
    EXPECT_EQ(back._counter_usage, 10);
    EXPECT_EQ(back._total_usage, 10);
    // The line had set these to 3 and 4. Bringing them to the defaults leaves the stored fields as
    // the only possible difference between the dumps.
    card._counter_usage = card._total_usage = 10;
    EXPECT_EQ(Dump(back), Dump(card));
    EXPECT_FLOAT_EQ(back._expProgress, 12.25f);
    EXPECT_FLOAT_EQ(back._expProgressValue, 7.5f);
    EXPECT_FLOAT_EQ(back._feeding_counter_bread, 1.5f);
    EXPECT_FLOAT_EQ(back._feeding_counter_water, 2.5f);
    EXPECT_FLOAT_EQ(back._waiting, 0.125f);
    EXPECT_EQ(back._counter, 6);
    EXPECT_TRUE(back._selected);
    EXPECT_FALSE(back._digital);
    EXPECT_EQ(back._customParameter, "");

    // A record cut short raises the record file's read error.
    auto cut = Util_File::OpenWrite("cut.bin", 64);
    // One number and nothing more, so reading the fields after it runs past the end of the data.
    cut->Write(33);
    cut->Close(true, false);
    auto short_in = Util_File::OpenRead("cut.bin", true, false);
    Card partial;
    EXPECT_THROW(partial.Read(*short_in), Util_FileExceptionReadOverBuffer);
    Util_File::RemoveAllFiles(true);
}

struct Listener {
    int calls = 0;
    void Hit() { ++calls; }
};

TEST(CardRecord, CloneTakesOverSubscribersAndLeavesTheCustomCode) {
    Card src;
    // "qq" is no known type code, so the source becomes a custom card with its own code.
    src.InitFromString("@5@m@1001@qq@bear@bg@1@2@30@1@1@1@4@5@2@1@1");
    Listener listener;
    src.OnNextLevel->Add(&listener, &Listener::Hit);
    Card copy;
    copy._customParameter = "own";
    copy.Clone(src);

    // The clone has the custom type but writes the code it had before, "own", whose first letter
    // ends these eleven characters.
    EXPECT_EQ(copy.ToString().substr(0, 11), "@5@m@1001@o");
    EXPECT_EQ(copy._customParameter, "own");
    EXPECT_EQ(copy.Exp(), 30);
    src.OnNextLevel->Raise();
    // The subscribers move and are not copied: after Clone the source raises its event to nobody.
    EXPECT_EQ(listener.calls, 0);
    copy.OnNextLevel->Raise();
    EXPECT_EQ(listener.calls, 1);
}

TEST(CardRecord, WithoutTuningValuesTheBaseValuesStand) {
    Card card;
    card.InitFromString("@1@m@1001@l@bear@bg@10@15@50@1@1@1@20@16@0@0@0");
    EXPECT_EQ(card.TotalExpProgress(), 0.0f);
    EXPECT_EQ(card.Attack(), 10);
    EXPECT_EQ(card.Defence(), 15);
    // (10 + 15) / 2 = 12.5, cut to 12.
    EXPECT_EQ(card.Power(), 12);
    EXPECT_EQ(card.Evolution(), Card::AAcard_Evolution::kPet);
    // No top level is known without tuning values, so 500 is kept as it is.
    card.Experience(500);
    EXPECT_EQ(card.Exp(), 500);
}

TEST(CardRecord, DerivedValuesAtTheLevelLimits) {
    HeadlessDriver driver;
    GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();  // 99 levels, pet to 33, adult to 66
    struct Case {
        int level;
        int attack, defence, power;
        Card::AAcard_Evolution stage;
    };
    // Each value is base + level / 99 x growth with the fraction dropped. At level 33 attack is 10
    // + 6.67 = 16 and defence 15 + 5.33 = 20. Power is the mean, cut as well: at level 50, (20 +
    // 23) / 2 = 21. The pairs 33/34 and 66/67 sit on either side of a stage limit.
    const Case cases[] = {
        {1, 10, 15, 12, Card::AAcard_Evolution::kPet},  // 1/99 of the maxima truncates to nothing
        {33, 16, 20, 18, Card::AAcard_Evolution::kPet},
        {34, 16, 20, 18, Card::AAcard_Evolution::kAdult},
        {50, 20, 23, 21, Card::AAcard_Evolution::kAdult},  // 50/99 x 20 = 10.1
        {66, 23, 25, 24, Card::AAcard_Evolution::kAdult},
        {67, 23, 25, 24, Card::AAcard_Evolution::kEvolved},
        {99, 30, 31, 30, Card::AAcard_Evolution::kEvolved},
        {250, 30, 31, 30,
         Card::AAcard_Evolution::kEvolved},  // a line's level is stored unchanged, capped here
    };
    for (const auto& c : cases) {
        Card card;
        card.InitFromString("@1@m@1001@l@bear@bg@10@15@" + std::to_string(c.level) + "@1@1@1@20@16@0@0@0");
        EXPECT_EQ(card.Exp(), c.level);
        EXPECT_EQ(card.Attack(), c.attack) << c.level;
        EXPECT_EQ(card.Defence(), c.defence) << c.level;
        EXPECT_EQ(card.Power(), c.power) << c.level;
        EXPECT_EQ(card.Evolution(), c.stage) << c.level;
    }
    Card card;
    card.Experience(150);
    // The setter caps the level itself, while a level read from a line is capped just in the
    // derived values.
    EXPECT_EQ(card.Exp(), 99);
}

// Values a deck reply may send: the derived ones saturate at the int range instead of wrapping.
TEST(CardRecord, DerivedValuesOfExtremeLinesSaturate) {
    HeadlessDriver driver;
    GameObject::Create("Tuning")->AddComponent<KOTRIL_GameProperties>();  // 99 levels
    constexpr int kMax = 2147483647;
    // Written as a difference because 2147483648 does not fit an int, and the minus sign is
    // applied to the number after it is read.
    constexpr int kMin = -2147483647 - 1;
    struct Case {
        const char* values;  // attack@defence@level@three multipliers@growth of attack@of defence
        int attack, defence, power;
    };
    // In the second case the sum of attack and defence is 2147483648, one more than an int holds,
    // and still has to give the right half. In the fourth the two limits add up to -1, and half of
    // that is cut to 0. The last one shows that a negative level is not lifted: the growth stops
    // at kMin and the base is added after it.
    const Case cases[] = {
        {"2147483647@2147483647@1@1@1@1@0@0", kMax, kMax, kMax},
        {"2147483647@1@99@1@1@1@2147483647@0", kMax, 1, 1073741824},
        {"-2147483648@-2147483648@99@1@1@1@-2147483648@-2147483648", kMin, kMin, kMin},
        {"1000@-1000@99@1@1@1@2147483647@-2147483648", kMax, kMin, 0},
        {"10@15@-2147483648@1@1@1@2147483647@2147483647", kMin + 10, kMin + 15, kMin},
    };
    for (const auto& c : cases) {
        Card card;
        // The first piece has to be a std::string, as two C strings cannot be joined with +.
        ASSERT_EQ(card.InitFromString(std::string("@1@m@1001@l@bear@bg@") + c.values + "@0@0@0"), 1)
            << c.values;
        EXPECT_EQ(card.Attack(), c.attack) << c.values;
        EXPECT_EQ(card.Defence(), c.defence) << c.values;
        EXPECT_EQ(card.Power(), c.power) << c.values;
    }
}

TEST(CardRecord, TypeNames) {
    Card custom;
    custom._customParameter = "zz9";
    EXPECT_EQ(custom.TypeToString(CardType::kCustom), "zz9");
    EXPECT_EQ(custom.TypeToString(CardType::kNone), "");
    // A number outside the enum gives an empty code, as kNone does.
    EXPECT_EQ(custom.TypeToString(static_cast<CardType>(77)), "");
    EXPECT_EQ(custom.TypeToString(CardType::kSpecial_Handicap_1_Opponent), "min1");
    EXPECT_EQ(custom.TypeToString(CardType::kSpecial_Power_4_Prehistoric), "p4");
    // Every family's name is the player's language's, the prehistoric one too.
    EXPECT_EQ(Card::GetNameType(CardType::kPrehistoric), "No text n.30207");
    EXPECT_EQ(Card::GetNameType(CardType::kBlack_Veleno), "Veleno");
    EXPECT_EQ(Card::GetNameType(CardType::kSpecial_Power_1_All), "non conosciuto");
    // The letter m also stands for an unset kind, so a written line does not tell the two apart.
    EXPECT_EQ(Card::GrenderToString(Grender::kNone), "m");
}

}  // namespace
