#include "app/scene_table.h"

#include <gtest/gtest.h>

#include "app/boot_scenes.h"
#include "app/command_line.h"
#include "platform/engine/app_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/headless/headless_driver.h"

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

TEST(AppCommandLine, UnknownScenesAreBadOptions) {
    const auto known = [](const std::string& n) { return n == "MainMenu" || n == "TestMatch"; };
    const auto own = [](const std::string& n) { return n == "MainMenu"; };
    AppOptions o;
    EXPECT_EQ(CheckSceneNames(o, known, own), "");
    o.scene = "TestMatch";
    o.exitOn = "MainMenu";
    EXPECT_EQ(CheckSceneNames(o, known, own), "");
    o.exitOn = "MainMenuu";
    EXPECT_EQ(CheckSceneNames(o, known, own), "--exit-on: no scene named 'MainMenuu'");
    o.exitOn.clear();
    o.scene = "Nowhere";
    EXPECT_EQ(CheckSceneNames(o, known, own), "--scene: no scene named 'Nowhere'");
}

// The game's own scenes need what the road makes before them (the texts read, the player logged on, the
// screen they come from): started by name they would show "No text n." and wait for ever, so --scene
// refuses them, as it refuses unknown names; the developer scenes build what they need themselves.
TEST(AppCommandLine, SceneStartsOnlyDeveloperScenesAndTheFirst) {
    HeadlessDriver driver([] { RegisterScenes(); });
    const auto known = [](const std::string& n) { return SceneManager::Has(n); };
    AppOptions o;
    for (const std::string& scene : BootScenes::Names()) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(SceneManager::Has(scene));
        o.scene = scene;
        const std::string error = CheckSceneNames(o, known, BootScenes::StartsOnlyFromTheRoad);
        if (scene == kFirstScene)
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error.rfind("--scene: '" + scene + "' is one of the game's own scenes", 0), 0u)
                << error;
    }
    for (const char* scene : {"CardView", "TestStage", "TestProfiles", "TestLogin", "TestKeyBoard",
                              "TestFile", "TestMatch", "TestDeck"}) {
        SCOPED_TRACE(scene);
        o.scene = scene;
        EXPECT_EQ(CheckSceneNames(o, known, BootScenes::StartsOnlyFromTheRoad), "");
    }
    // --exit-on still stops at any of them.
    o.scene.clear();
    o.exitOn = "Bazar";
    EXPECT_EQ(CheckSceneNames(o, known, BootScenes::StartsOnlyFromTheRoad), "");
}

// Each scene's picture is taken on its last frame, and the stop's on the scene it stops in.
TEST(AppCommandLine, ScenePicturesAreTakenOnTheLastFrameAndAtTheStop) {
    struct Shot {
        std::string file, scene;
        int frame;
    };
    std::vector<Shot> shots;
    int frame = 0;
    HeadlessDriver driver([] {
        SceneManager::Register("A", [] {});
        SceneManager::Register("B", [] {});
    });
    const auto oldHook = AppHooks::screenshot;
    AppHooks::screenshot = [&](const std::string& file) {
        shots.push_back({file, SceneManager::CurrentScene(), frame});
        return true;
    };
    AppOptions o;
    o.screenshots = "shots";
    const std::function<void()> last = WatchScenes(o);
    ASSERT_TRUE(driver.Boot("A"));
    for (; frame < 10; ++frame) {
        if (frame == 6) SceneManager::LoadScene("B");
        driver.Step();
    }
    last();
    // The stop ends the watch: what runs later in the same process takes no pictures and is not stopped.
    for (const char* next : {"A", "B"}) {
        SceneManager::LoadScene(next);
        driver.Step(2);
    }
    Engine::Reset();
    driver.Step();
    EXPECT_FALSE(Engine::QuitRequested());
    AppHooks::screenshot = oldHook;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].file, "shots/00-A.png");
    EXPECT_EQ(shots[0].scene, "A");
    EXPECT_EQ(shots[0].frame, 6);  // the frame that asked for B, drawn before the load
    EXPECT_EQ(shots[1].file, "shots/01-B.png");
    EXPECT_EQ(shots[1].frame, 10);
}
