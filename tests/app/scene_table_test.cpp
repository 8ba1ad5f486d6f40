#include "app/scene_table.h"

#include <gtest/gtest.h>

#include "app/boot_scenes.h"
#include "app/command_line.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/headless/headless_driver.h"

TEST(AppScenes, FirstLoadsBootWhichLoadsMainMenuAfterItsCountdownKeepingItsManager) {
    BootManager::Instance.Reset();
    HeadlessDriver driver(RegisterScenes);
    ASSERT_TRUE(driver.Boot(kFirstScene));
    driver.Step(1);
    EXPECT_EQ(SceneManager::CurrentScene(), "Boot");
    double bootAt = Time::timeAsDouble;
    ASSERT_TRUE(driver.RunUntil([] { return SceneManager::CurrentScene() == "MainMenu"; }, 5));
    EXPECT_NEAR(Time::timeAsDouble - bootAt, 4.0, 2 * driver.StepSeconds());
    EXPECT_EQ(SceneManager::History(), (std::vector<std::string>{"First", "Boot", "MainMenu"}));
    EXPECT_TRUE(driver.Exists("GameManager"));
    EXPECT_TRUE(driver.Exists("MainMenu"));
}

TEST(AppCommandLine, OptionsAndErrors) {
    auto ok = ParseCommandLine({"--online", "--server", "https://example.org/", "--italian", "--headless",
                                "--seconds", "2.5", "--screenshot", "s.png", "--data-dir", "/tmp/d"});
    ASSERT_EQ(ok.error, "");
    EXPECT_TRUE(ok.options.online);
    EXPECT_EQ(ok.options.server, "https://example.org/");
    EXPECT_TRUE(ok.options.italian);
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.seconds, 2.5f);
    EXPECT_EQ(ok.options.screenshot, "s.png");
    EXPECT_EQ(ok.options.dataDir, "/tmp/d");
    EXPECT_FALSE(ParseCommandLine({}).options.online);
    for (auto bad : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--seconds"}, {"--seconds", "x"}, {"--seconds", "-1"}, {"--server"}})
        EXPECT_NE(ParseCommandLine(bad).error, "") << bad[0];
}
