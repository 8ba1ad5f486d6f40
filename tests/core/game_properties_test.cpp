/*
 * Checks how the tuning values are filled from INI text: built-in defaults, keys that are kept or
 * refused, percent values, and the online download with its fallback. A values object holds its
 * defaults until a text is read, either handed over directly by a test or fetched by the object
 * itself when it starts. Dump turns the values into one line, so a single comparison with
 * kDefaults shows whether any of them moved. Refusals and failures are recognised by the lines
 * they leave in the debug console.
 */
#include "core/model/game_properties.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/online_fixture.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_driver.h"

namespace {

// Prints the values in a fixed order that kDefaults has to mirror; a new value must be added at
// the same place in both. Default stream formatting drops trailing zeros, so a float of 20 prints
// as 20.
std::string Dump(const KOTRIL_GameProperties& p) {
    std::ostringstream o;
    o << p.MAX_CARD_LEVEL() << ' ' << p.MAX_POINTS_FOR_LEVEL() << ' ' << p.POINTS_DIV_DUNGEON() << ' '
      << p.POINTS_TO_WINNER() << ' ' << p.PERC_EXP_TO_WINNER() << ' ' << p.PERC_EXP_TO_LOSER() << ' '
      << p.HELPER_CARD_ATTACK() << ' ' << p.SPECIAL_CARD_EVERY() << ' ' << p.BLACK_CARD_EVERY() << ' '
      << p.FEEDINT_GAIN_EXP() << ' ' << p.FEEDING_COUNT() << ' ' << p.FEEDING_GAIN_BREAD() << ' '
      << p.FEEDING_GAIN_WATER() << ' ' << p.FEEDING_TIMER_TO_ENABLE_CARD() << " | " << p.DAILY_REWARD_1()
      << ' ' << p.DAILY_REWARD_2() << ' ' << p.DAILY_REWARD_3() << ' ' << p.DAILY_REWARD_4() << ' '
      << p.DAILY_REWARD_5() << " | " << p.IAP_BAG_1() << ' ' << p.IAP_BAG_2() << ' ' << p.IAP_BAG_3() << ' '
      << p.IAP_BAG_4() << ' ' << p.IAP_VIDEO() << ' ' << p.IAP_VIDEO_TIME() << ' ' << p.NOTIFYTIME_MESSAGE_1()
      << ' ' << p.NOTIFYTIME_MESSAGE_2() << ' ' << p.NOTIFYTIME_MESSAGE_3() << " | " << p.MAX_LEVEL_FOR_PET()
      << ' ' << p.MAX_LEVEL_FOR_ADULT() << ' ' << p.MAX_LEVEL_FOR_EVOLUTED() << " | " << p.BAZAR_SELL_PET()
      << ' ' << p.BAZAR_SELL_ADULT() << ' ' << p.BAZAR_SELL_EVO() << ' ' << p.BAZAR_SELL_PET_ITA() << ' '
      << p.BAZAR_SELL_ADULT_ITA() << ' ' << p.BAZAR_SELL_EVO_ITA() << ' ' << p.BAZAR_SELL_SPECIAL() << ' '
      << p.BAZAR_SELL_BLACK() << ' ' << p.BAZAR_SELL_SPECIAL_ITA() << ' ' << p.BAZAR_SELL_BLACK_ITA() << " | "
      << p.COINS_WIN_VS_PLAYER() << ' ' << p.COINS_WIN_VS_AI_AND_DUNGEON() << ' ' << p.COINS_DRAW_VS_PLAYER()
      << ' ' << p.COINS_DRAW_VS_AI_AND_DUNGEON() << ' ' << p.COINS_LOSE_VS_PLAYER() << ' '
      << p.COINS_LOSE_VS_AI_AND_DUNGEON() << ' ' << p.COINS_WIN_VS_PLAYER_ITA() << ' '
      << p.COINS_WIN_VS_AI_AND_DUNGEON_ITA() << ' ' << p.COINS_DRAW_VS_PLAYER_ITA() << ' '
      << p.COINS_DRAW_VS_AI_AND_DUNGEON_ITA() << ' ' << p.COINS_LOSE_VS_PLAYER_ITA() << ' '
      << p.COINS_LOSE_VS_AI_AND_DUNGEON_ITA();
    return o.str();
}

// The literals are joined without a separator, so the blank at the end of each piece is needed to
// match the output of Dump.
const char* kDefaults =
    "99 10 2 100 100 40 5 10 100 2 5 5 5 10 | 10 20 40 100 200 | 150 300 1500 10000 5 3600 86400 259200 "
    "10800 "
    "| 33 66 99 | 0.1 0.15 0.2 0.2 0.3 0.4 1 3 1 3 | 20 3 10 1 3 0 20 3 10 1 3 0";

class TuningValues : public ::testing::Test {
protected:
    void SetUp() override {
        // The offline flag is static and would leak into other tests, so it is put back in
        // TearDown.
        _saved = KOTRIL_GameData::OFFLINE;
        // Created ahead of any values object, so that lines logged while a text is read have
        // somewhere to go.
        console = GameObject::Create("Console")->AddComponent<DebugConsole>();
    }
    void TearDown() override { KOTRIL_GameData::OFFLINE = _saved; }
    // A values object that has not started (so it has read nothing yet).
    KOTRIL_GameProperties* Make() {
        GameObject* g = GameObject::Create("Properties");
        return g->AddComponent<KOTRIL_GameProperties>();
    }
    bool ConsoleHas(const std::string& line) const {
        // Compares the whole line, so a message with extra words does not count as a match.
        for (const auto& l : console->Logs())
            if (l._text == line) return true;
        return false;
    }
    HeadlessDriver driver;
    DebugConsole* console = nullptr;
    bool _saved = false;
};

TEST_F(TuningValues, DefaultsAndPercentKeysKeptAcrossTexts) {
    KOTRIL_GameProperties* p = Make();
    EXPECT_EQ(Dump(*p), kDefaults);
    EXPECT_FALSE(p->IsLoaded());

    // The same key can appear in several sections: MAX_LEVEL=7 under CONFIG must not reach the pet
    // limit, which takes 20 from its own section, while the adult limit stays at 66. The sell rate
    // is written as a percentage, so 50 is stored as 0.5.
    p->ReadText(
        "[CONFIG]\nBAZAR_SELL_PET=50\nMAX_LEVEL=7\nPOINTS_DIV_DUNGEON=1.5\nMAX_CARD_LEVEL=many\n"
        "COINS_WIN_VS_PLAYER=1,5\n[PET]\nMAX_LEVEL=20\n");
    EXPECT_TRUE(p->IsLoaded());
    EXPECT_FLOAT_EQ(p->BAZAR_SELL_PET(), 0.5f);
    EXPECT_EQ(p->MAX_LEVEL_FOR_PET(), 20);
    EXPECT_EQ(p->MAX_LEVEL_FOR_ADULT(), 66);
    EXPECT_FLOAT_EQ(p->POINTS_DIV_DUNGEON(), 1.5f);
    EXPECT_EQ(p->MAX_CARD_LEVEL(), 99);          // not a number: kept
    EXPECT_EQ(p->COINS_WIN_VS_PLAYER(), 20.0f);  // "." only
    // The stored fraction must not be divided again when the key is absent; doing so would turn
    // 0.5 into 0.005.
    p->ReadText("[CONFIG]\nFEEDINT_GAIN_EXP=4\n");
    EXPECT_FLOAT_EQ(p->BAZAR_SELL_PET(), 0.5f);  // a text without the key keeps the fraction
    EXPECT_EQ(p->FEEDINT_GAIN_EXP(), 4);
}

TEST_F(TuningValues, DivisorsRefuseValuesOfZeroOrLess) {
    // Each row holds a line to refuse, a reader for the value it targets and the default that must
    // remain. The lambdas capture nothing, so they convert to plain function pointers, and
    // returning text lets int and float values share one table.
    const struct {
        const char* line;
        std::string (*read)(const KOTRIL_GameProperties&);
        const char* kept;
    } cases[] = {
        {"MAX_CARD_LEVEL=0",
         [](const KOTRIL_GameProperties& p) { return std::to_string(p.MAX_CARD_LEVEL()); }, "99"},
        {"MAX_POINTS_FOR_LEVEL=-3",
         [](const KOTRIL_GameProperties& p) { return std::to_string(p.MAX_POINTS_FOR_LEVEL()); }, "10"},
        {"FEEDING_TIMER_TO_ENABLE_CARD=0",
         [](const KOTRIL_GameProperties& p) { return std::to_string(p.FEEDING_TIMER_TO_ENABLE_CARD()); },
         "10"},
        {"BLACK_CARD_EVERY=-1",
         [](const KOTRIL_GameProperties& p) { return std::to_string(p.BLACK_CARD_EVERY()); }, "100"},
        {"POINTS_DIV_DUNGEON=0.0",
         [](const KOTRIL_GameProperties& p) {
             // The cast makes the text "2", since std::to_string on a float would give "2.000000".
             return std::to_string(static_cast<int>(p.POINTS_DIV_DUNGEON()));
         },
         "2"},
    };
    KOTRIL_GameProperties* p = Make();
    for (const auto& c : cases) {
        // Without this the zero written to HELPER_CARD_ATTACK in the previous round would still be
        // there, and the check below would prove nothing.
        p->ReadText(*Resources::LoadText(p->_fileINI));  // back to the defaults
        const std::size_t before = console->Logs().size();
        p->ReadText(std::string("[CONFIG]\n") + c.line + "\nHELPER_CARD_ATTACK=0\n");
        EXPECT_EQ(c.read(*p), c.kept) << c.line;
        EXPECT_EQ(p->HELPER_CARD_ATTACK(), 0) << "other keys stay unlimited";
        // Exactly one new line: the refused key reports itself and the accepted zero stays silent.
        EXPECT_EQ(console->Logs().size(), before + 1) << c.line;
    }
}

// An HTML error page served in place of the INI text must leave the values alone, yet the object
// still reports itself as loaded, so waiting for that flag comes to an end.
TEST_F(TuningValues, RejectedTextChangesNothingButCountsAsLoaded) {
    KOTRIL_GameProperties* p = Make();
    p->ReadText("<html><body>Not Found</body></html>\n");
    EXPECT_TRUE(p->IsLoaded());
    EXPECT_EQ(Dump(*p), kDefaults);
    EXPECT_TRUE(ConsoleHas("x + Error read ini file"));
}

TEST_F(TuningValues, BuiltInTextHoldsEveryKeyAtItsDefault) {
    KOTRIL_GameData::OFFLINE = true;
    KOTRIL_GameProperties* p = Make();
    // Move every value away from its default, then let the start read the built-in text.
    const std::string builtIn = *Resources::LoadText(p->_fileINI);
    std::string shifted;
    std::istringstream lines(builtIn);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        // Puts a 1 in front of each value, so 99 becomes 199 and 0 becomes 10. The result is still
        // a positive number, which the divisor keys accept; lines without an equals sign, such as
        // section headings, pass through unchanged.
        shifted += eq == std::string::npos ? line : line.substr(0, eq + 1) + "1" + line.substr(eq + 1);
        shifted += "\n";
    }
    p->ReadText(shifted);
    // Confirms that the shift took effect; otherwise the final comparison would pass even if the
    // start had read nothing.
    ASSERT_NE(Dump(*p), kDefaults);
    // The first frame runs the start, which reads the built-in text because the offline flag is
    // set.
    driver.Step(1);
    EXPECT_TRUE(p->IsLoaded());
    EXPECT_EQ(Dump(*p), kDefaults);
}

TEST_F(TuningValues, OnlineDownloadsAndAFailedDownloadStillLoads) {
    OnlineFixture online;
    KOTRIL_GameData::OFFLINE = false;
    const std::string path = online.PathOf(KOTRIL_Urls::kGameProperties);
    online.server.Reply(path, "[CONFIG]\nIAP_VIDEO=9\n[ADULT]\nMAX_LEVEL=70\n", "text/plain");
    KOTRIL_GameProperties* p = Make();
    GameObject::Create("Duplicate")->AddComponent<KOTRIL_GameProperties>();  // never starts a download
    ASSERT_TRUE(driver.RunUntil([&] { return p->IsLoaded(); }, 10));
    EXPECT_EQ(p->IAP_VIDEO(), 9);
    EXPECT_EQ(p->MAX_LEVEL_FOR_ADULT(), 70);
    // One request in total shows that the duplicate did not ask as well.
    EXPECT_EQ(online.server.RequestsTo(path).size(), 1u);

    online.server.Fail(path, 404);
    p->Load();  // the hall's reload after a logon
    driver.Step(1);
    // The failure arrives some frames after Load, so the wait covers both the second request and
    // its console line before the values are checked.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            return online.server.RequestsTo(path).size() == 2 &&
                   ConsoleHas("x + Error download " + KOTRIL_Urls::kGameProperties);
        },
        10));
    EXPECT_TRUE(p->IsLoaded());
    EXPECT_EQ(p->IAP_VIDEO(), 9);  // the values of the last good load stay
}

TEST_F(TuningValues, SecondObjectDestroysItself) {
    KOTRIL_GameProperties* first = Make();
    GameObject::Create("Other")->AddComponent<KOTRIL_GameProperties>();
    // The extra component takes its whole object with it, so looking for the object by name is
    // enough.
    driver.Step(1);
    EXPECT_EQ(KOTRIL_GameProperties::Instance().Get(), first);
    EXPECT_FALSE(driver.Exists("Other"));
}

}  // namespace
