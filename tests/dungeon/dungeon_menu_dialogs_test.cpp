// What the mission dialogs say for each kind of mission, against the table-less texts ("No text n.N"),
// and the prize flag each kind of mission pays.
#include <gtest/gtest.h>

#include <regex>

#include "dungeon/dungeon_menu.h"

namespace {

using Menu = KOTRIL_DungeonMenu;
using Mission = Menu::Mission;
using Type = DungeonMissionType;
using Mode = DungeonMissionMode;

// "{20203}" stands for text 20203 as the texts give it without a table.
std::string Texts(const std::string& pattern) {
    // Each number in braces becomes the sentence the texts return without a table, so "{20213}"
    // turns into "No text n.20213". Everything outside braces, colour and size tags included,
    // passes through unchanged.
    return std::regex_replace(pattern, std::regex(R"(\{(\d+)\})"), "No text n.$1");
}

// Fields not set here keep Mission's defaults, so a case must set whatever else its dialog reads.
// The name matters only to the arena case, the one body that quotes it.
Mission Of(Type type, Mode mode) {
    Mission m;
    m._name = "Cave Lamp";
    m._type = type;
    m._mode = mode;
    return m;
}

TEST(BoardDialogs, BodyAndOkLabelByKindOfMission) {
    Mission find = Of(Type::kNormal, Mode::kFindObjects);
    // The stored numbers are offsets into the texts, not text ids: 4 as second name must come out
    // as text 32005.
    find._findObjectName1 = 2;
    find._findObjectName2 = 4;
    Mission filterOne = Of(Type::kEasyFilterCard, Mode::kFilter);
    filterOne._filterCardName = 3;
    filterOne._filterCardType1 = 1;
    // A second family of -1 means there is none, which selects the warning 20503. With 3 in its
    // place both families are listed, joined by 20510, and the warning becomes 20504.
    filterOne._filterCardType2 = -1;
    Mission filterTwo = filterOne;
    filterTwo._filterCardType2 = 3;
    Mission filterNone = filterOne;
    // A first family of 0 drops the family line, the warning and the size tag, and the dialog no
    // longer offers exit only.
    filterNone._filterCardType1 = 0;
    Mission master = Of(Type::kMaster, Mode::kMaster);
    // Master types and filter families number the same texts differently: master type 4 gives
    // 30204, while filter family 1 gives 30203.
    master._masterType = 4;
    master._masterExp = 61;
    const Mission cerbero = Of(Type::kCerbero, Mode::kCerbero);
    const Mission arena = Of(Type::kArena, Mode::kArena);
    // Without game state the player holds no card of the filter's families: warning, exit only.
    const std::string filterHead = "{20500} {32004}{20501}\n{20502}\n";
    struct Case {
        const char* name;
        Mission mission;
        bool begun;
        std::string body, ok;
        bool exitOnly;
    } cases[] = {
        {"find", find, false, "{20203}\n{20204}<color=grey>{31016} {32005}</color>\n{20205}", "", false},
        {"easy", Of(Type::kEasy, Mode::kKillThemAll), false, "<size=90>{20210}\n{20211}\n{20212}</size>", "",
         false},
        {"normal", Of(Type::kNormal, Mode::kKillThemAll), false, "{20208}\n{20209}", "", false},
        {"hard", Of(Type::kHard, Mode::kKillThemAll), true, "{20206}\n{20207}", "", false},
        {"filter one family", filterOne, false,
         "<size=80>" + filterHead + "<color=grey>{30203}</color>\n<color=red>{20503}</color></size>", "",
         true},
        {"filter two, begun", filterTwo, true,
         "<size=90>" + filterHead +
             "<color=grey>{30203} {20510} {30205}</color>\n<color=red>{20504}</color></size>",
         "", true},
        {"filter without family", filterNone, false, filterHead, "", false},
        {"master", master, false, "{20200}", "{20213}", false},
        {"master, begun", master, true, "{20200}\n<color=grey>{30204}{20201}61</color>\n{20202}", "{20213}",
         false},
        {"cerbero", cerbero, false, "<size=90>{20603}</size>", "{20213}", false},
        {"cerbero, begun", cerbero, true, "<size=90>{20603}</size>", "{20213}", false},
        {"arena", arena, false, "{30313} <color=grey>Cave Lamp</color> {30314}\n{30315}", "{30316}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Of the missions tried both ways, only the master's body changes once begun, gaining its
        // type and experience; Cerbero's stays the same.
        const Menu::DialogText d = Menu::MissionText(c.mission, c.begun);
        EXPECT_EQ(d.body, Texts(c.body));
        EXPECT_EQ(d.okLabel, Texts(c.ok));
        EXPECT_EQ(d.exitOnly, c.exitOnly);
    }
}

// A filter mission pays the same flag as the plain mission of its difficulty, and the arena and
// the out-of-range kCount fall back to the easy flag.
TEST(BoardDialogs, PrizeFlagFollowsTheLastMission) {
    using F = Menu::PrizeFlag;
    const struct {
        Type type;
        Mode mode;
        F flag;
    } cases[] = {
        {Type::kEasy, Mode::kFindObjects, F::kDungeonEasy},
        {Type::kEasyFilterCard, Mode::kFilter, F::kDungeonEasy},
        {Type::kNormal, Mode::kKillThemAll, F::kDungeonNormal},
        {Type::kNormalFilterCard, Mode::kFilter, F::kDungeonNormal},
        {Type::kHard, Mode::kKillThemAll, F::kDungeonHard},
        {Type::kHardFilterCard, Mode::kFilter, F::kDungeonHard},
        {Type::kCerbero, Mode::kCerbero, F::kCerbero},
        {Type::kMaster, Mode::kMaster, F::kMaster},
        {Type::kArena, Mode::kArena, F::kDungeonEasy},
        {Type::kCount, Mode::kCount, F::kDungeonEasy},
    };
    // Several rows share a flag, so the type's number is printed to tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(Menu::PrizeFlagFor(c.type, c.mode), c.flag) << static_cast<int>(c.type);
}

}  // namespace
