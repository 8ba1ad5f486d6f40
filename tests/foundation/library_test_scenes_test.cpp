/*
 * Boots the library's test scenes without a display and judges them by what they log. A log
 * capture is opened before each boot, the driver steps a few frames, and the info lines are
 * compared with the expected output. Further tests check that the program's own scene table holds
 * these scenes and that random vectors stay within their bounds.
 */
#include "app/library_test_scenes.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/scene_table.h"
#include "foundation/extensions.h"
#include "foundation/file.h"
#include "foundation/test_reg_exp.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "server/server_test_scenes.h"

namespace {

// Keeps the order of logging and drops warnings and errors, so callers can compare sequences and
// count exact lines.
std::vector<std::string> InfoLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::kInfo) out.push_back(line.text);
    return out;
}

class LibraryScenes : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::UseMemoryStore(); }
    HeadlessDriver driver{LibraryTestScenes::Register};
};

TEST_F(LibraryScenes, RecordFileSceneReadsBackWhatItWrote) {
    LogCapture log;
    ASSERT_TRUE(driver.Boot("TestFile"));
    driver.Step(2);
    const std::vector<std::string> expected{"1", "9.99", "test", "2", "False", "True", "False"};
    std::vector<std::string> values;
    // Filtering by the expected words lets the scene log other lines freely, yet a value that is
    // repeated, lost or out of order still breaks the comparison.
    for (const std::string& line : InfoLines(log))
        if (std::find(expected.begin(), expected.end(), line) != expected.end()) values.push_back(line);
    EXPECT_EQ(values, expected);
    EXPECT_EQ(log.Count(LogLevel::kError), 0u);
    EXPECT_TRUE(Util_File::Exists("testfile.bin", true));
}

TEST_F(LibraryScenes, ExpressionSceneLogsTwentyFiveTenTimes) {
    LogCapture log;
    ASSERT_TRUE(driver.Boot("TestXML"));
    driver.Step(2);
    std::vector<std::string> results = InfoLines(log);
    // Counts whole lines equal to "25", so a longer line that merely contains these digits does
    // not add to the ten.
    EXPECT_EQ(std::count(results.begin(), results.end(), "25"), 10);
}

TEST_F(LibraryScenes, EveryTestSceneBootsQuietly) {
    for (const std::string& name : LibraryTestScenes::Names()) {
        // A fresh capture for each scene ties an error to the scene that logged it. The driver is
        // shared, so each boot also has to cope with whatever the previous scene left.
        LogCapture log;
        ASSERT_TRUE(driver.Boot(name)) << name;
        driver.Step(3);
        EXPECT_EQ(log.Count(LogLevel::kError), 0u) << name;
    }
}

TEST_F(LibraryScenes, NamePatternSceneLogsEveryFrame) {
    LogCapture log;
    ASSERT_TRUE(driver.Boot("TestRegExp"));
    driver.Step(3);
    std::vector<std::string> lines = InfoLines(log);
    // One line per frame: three steps must give exactly three results.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "True"), 3);
    log.Clear();
    // The field is changed on the running component, and the space makes the name fail the
    // pattern. Since the scene tests it each frame, a single further step is enough to see the new
    // result.
    driver.Find("TestRegExp")->GetComponent<TestRegExp>()->username = "tas so";
    driver.Step();
    EXPECT_TRUE(log.Contains("False"));
}

TEST(LibraryScenesFromTheProgram, SceneOptionReachesEveryTestScene) {
    auto parsed = ParseCommandLine({"--headless", "--scene", "TestXML"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.scene, "TestXML");
    // The option needs a value; without one, parsing reports an error.
    EXPECT_NE(ParseCommandLine({"--scene"}).error, "");
    // Uses the program's full registration instead of the library's, because a scene name accepted
    // on the command line helps only if that table knows it.
    HeadlessDriver driver(RegisterScenes);
    for (const auto& names : {LibraryTestScenes::Names(), ServerTestScenes::Names()})
        for (const std::string& name : names) EXPECT_TRUE(SceneManager::Has(name)) << name;
}

TEST(LibraryExtensions, RandStaysInsideEachAxis) {
    // A fixed seed repeats the same vectors on each run, so a failure can be reproduced.
    Random::Seed(3);
    for (int i = 0; i < 20; ++i) {
        // The starting vector lies outside all three ranges, so a component carried over from it
        // would be caught.
        Vector3 v = Util_Extensions::Rand(Vector3(100, 100, 100), 0, 1, 10, 20, -5, -4);
        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 10 && v.y <= 20 && v.z >= -5 && v.z <= -4);
        Vector3 w = Util_Extensions::Rand(Vector3(), 2, 3);
        // With a single pair of bounds, one drawn number serves all three axes, hence the equality
        // checks.
        EXPECT_TRUE(w.x >= 2 && w.x <= 3 && w.x == w.y && w.y == w.z);
    }
}

}  // namespace
