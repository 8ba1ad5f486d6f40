#include "app/scene_table.h"

#include <gtest/gtest.h>

#include "app/command_line.h"

TEST(AppCommandLine, OptionsAndErrors) {
    auto ok = ParseCommandLine({"--online", "--server", "https://example.org/", "--italian", "--headless",
                                "--seconds", "2.5", "--screenshot", "s.png", "--data-dir", "/tmp/d",
                                "--language", "it", "--screenshots", "shots", "--exit-on", "MainMenu"});
    ASSERT_EQ(ok.error, "");
    EXPECT_TRUE(ok.options.online);
    EXPECT_EQ(ok.options.server, "https://example.org/");
    EXPECT_TRUE(ok.options.italian);
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.seconds, 2.5f);
    EXPECT_EQ(ok.options.screenshot, "s.png");
    EXPECT_EQ(ok.options.dataDir, "/tmp/d");
    EXPECT_EQ(ok.options.language, "it");
    EXPECT_EQ(ok.options.screenshots, "shots");
    EXPECT_EQ(ok.options.exitOn, "MainMenu");
    EXPECT_FALSE(ParseCommandLine({}).options.online);
    for (auto bad : std::vector<std::vector<std::string>>{{"--bogus"},
                                                          {"--seconds"},
                                                          {"--seconds", "x"},
                                                          {"--seconds", "-1"},
                                                          {"--server"},
                                                          {"--language"}})
        EXPECT_NE(ParseCommandLine(bad).error, "") << bad[0];
}
