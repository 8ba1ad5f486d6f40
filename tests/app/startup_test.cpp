// The road from the first scene to the hall, headless, offline and against the loopback server.
#include <gtest/gtest.h>

#include <map>

#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "core/fake_main_menu.h"
#include "core/game_data.h"
#include "core/game_manager.h"
#include "core/italian.h"
#include "foundation/online_fixture.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/png.h"
#include "platform/headless/headless_driver.h"
#include "platform/input/input.h"
#include "server/server_download_cards.h"

namespace {

// Scene name -> frame time at which it was loaded.
struct SceneClock {
    std::map<std::string, double> at;
    int hook = -1;
    SceneClock() {
        hook = Engine::AddHook(FrameHook::kFrameEnd, [this] {
            const std::string& now = SceneManager::CurrentScene();
            if (!at.count(now)) at[now] = Time::timeAsDouble;
        });
    }
    ~SceneClock() { Engine::RemoveHook(hook); }
    double Between(const std::string& a, const std::string& b) const { return at.at(b) - at.at(a); }
};

bool InHall() {
    return SceneManager::CurrentScene() == "MainMenu";
}

std::string Picture() {
    PngImage image{2, 2, std::vector<std::uint8_t>(16, 200)};
    auto bytes = Png::Encode(image);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(StartUp, OfflineGoesThroughBootLogosAndTransitionToTheHallWithItsMinimumTimes) {
    ClassEvents::ResetAll();
    HeadlessDriver driver([] { BootScenes::Register(true, false); });
    SceneClock clock;
    ASSERT_TRUE(driver.Boot("First"));
    ASSERT_TRUE(driver.RunUntil(InHall, 12));
    EXPECT_EQ(SceneManager::History(),
              (std::vector<std::string>{"First", "Boot", "Logos", "FakeMainMenu", "MainMenu"}));
    EXPECT_TRUE(KOTRIL_GameData::OFFLINE);
    EXPECT_NEAR(clock.Between("Boot", "Logos"), 4.0, 2 * driver.StepSeconds());
    EXPECT_GE(clock.Between("FakeMainMenu", "MainMenu"), 0.2);
    // The manager survives and never loads the hall again.
    ASSERT_TRUE(KOTRIL_GameManager::Instance());
    EXPECT_EQ(KOTRIL_GameManager::Instance()->GetState(), KOTRIL_GameManager::State::kGameStart);
    driver.RunFor(5);
    EXPECT_EQ(SceneManager::History().size(), 5u);
    EXPECT_FALSE(driver.Exists("DownloadCards"));  // offline: no picture download
}

TEST(StartUp, ItalianShowsTheIntroWhichATapSkipsOnce) {
    ClassEvents::ResetAll();
    HeadlessDriver driver([] { BootScenes::Register(true, true); });
    ASSERT_TRUE(driver.Boot("First"));
    ASSERT_TRUE(driver.RunUntil([] { return SceneManager::CurrentScene() == "Intro.IT"; }, 10));
    driver.Step(5);
    EXPECT_FALSE(driver.IsActive("Intro/Loading"));
    driver.Press({10, 10});
    driver.Step(1);
    driver.Release({10, 10});
    driver.Step(1);
    EXPECT_TRUE(driver.IsActive("Intro/Loading"));
    driver.Press({10, 10});
    driver.Step(1);
    driver.Release({10, 10});
    ASSERT_TRUE(driver.RunUntil(InHall, 5));
    EXPECT_EQ(SceneManager::History(), (std::vector<std::string>{"First", "Boot", "Logos", "Intro.IT",
                                                                 "FakeMainMenu.IT", "MainMenu"}));
}

TEST(StartUp, EveryTransitionLoadsItsScreenAndTheDeckChoiceWaitsASecondMore) {
    for (const auto& t : BootScenes::Transitions()) {
        ClassEvents::ResetAll();
        // The whole table: screens that left the placeholders register from there.
        HeadlessDriver driver([] { RegisterScenes(); });
        SceneClock clock;
        ASSERT_TRUE(driver.Boot(t.scene));
        ASSERT_TRUE(driver.RunUntil([&] { return SceneManager::CurrentScene() == t.target; }, 3)) << t.scene;
        double took = clock.Between(t.scene, t.target);
        double least = t.scene == "FakeMainMenuDeck" ? 1.2 : 0.2;
        EXPECT_GE(took + 1e-4, least) << t.scene;
        EXPECT_LT(took, least + 0.1) << t.scene;
        for (const auto& name : BootScenes::Names()) EXPECT_TRUE(SceneManager::Has(name)) << name;
    }
}

class StartUpOnline : public ::testing::Test {
protected:
    void SetUp() override {
        ClassEvents::ResetAll();
        online.server.Reply("/qv/scripts/cards.php", "@a@1\n@b@2\n");
        online.server.Handle("/qvgame/cards/a.png", [p = Picture()](const FakeRequest&) {
            return FakeResponse{200, p, "image/png"};
        });
        online.server.Handle("/qvgame/cards/b.png", [p = Picture()](const FakeRequest&) {
            return FakeResponse{200, p, "image/png"};
        });
        online.server.Reply("/qvgame/cards/update/update.xml", "<updates/>");
        online.server.ReplyFile("/qv/scripts/deck.php", "replies/deck.xml");
    }
    static void LogOn(int id) {
        auto* player = KOTRIL_GameData::Instance()->Player();
        auto record = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
        record->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
        player->Properties(record);
        player->SetID(id);
    }
    OnlineFixture online;
};

TEST_F(StartUpOnline, TheDownloadRunsInTheHallAndTheDeckIsAskedOnlyForALoggedOnPlayer) {
    HeadlessDriver driver([] { BootScenes::Register(false, false); });
    ASSERT_TRUE(driver.Boot("First"));
    ASSERT_TRUE(driver.RunUntil(InHall, 12));
    driver.Step(1);
    ASSERT_TRUE(KOTRIL_ServerDownloadCards::Instance());
    ASSERT_TRUE(driver.RunUntil([] { return !KOTRIL_ServerDownloadCards::Instance(); }, 5));
    EXPECT_EQ(online.server.RequestsTo("/qvgame/cards/a.png").size(), 1u);
    EXPECT_EQ(online.server.RequestsTo("/qvgame/cards/b.png").size(), 1u);
    driver.Step(5);
    EXPECT_TRUE(online.server.RequestsTo("/qv/scripts/deck.php").empty());  // nobody logged on

    // A second download after the logon asks for the deck once, for that player.
    LogOn(42);
    online.server.Reply("/qv/scripts/cards.php", "@a@1\n@b@2\n@c@3\n");
    online.server.Handle("/qvgame/cards/c.png", [p = Picture()](const FakeRequest&) {
        return FakeResponse{200, p, "image/png"};
    });
    GameObject::Create("DownloadCards")->AddComponent<KOTRIL_ServerDownloadCards>();
    ASSERT_TRUE(
        driver.RunUntil([&] { return !online.server.RequestsTo("/qv/scripts/deck.php").empty(); }, 5));
    driver.Step(10);
    auto deck = online.server.RequestsTo("/qv/scripts/deck.php");
    ASSERT_EQ(deck.size(), 1u);
    EXPECT_EQ(deck[0].Field("user_id"), "42");
    EXPECT_EQ(online.server.RequestsTo("/qvgame/cards/a.png").size(), 1u);  // only the new one
}

TEST(StartUp, ItalianVariantsOnlyWhereTheyExistAndTheShopGoesBackWithoutOne) {
    HeadlessDriver driver;
    auto* edition = GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>();
    struct Case {
        const char* transition;
        bool withVariant;
        const char* italian;
    };
    for (Case c :
         {Case{"FakeMainMenu", true, "FakeMainMenu.IT"}, Case{"FakeMainMenu", false, "FakeMainMenu"},
          Case{"FakeMainMenuDeckManagement", true, "FakeMainMenuDeckManagement.IT"},
          Case{"FakeBazar", true, "FakeBazar.IT"}, Case{"FakeDungeonArena", true, "FakeDungeonArena.IT"},
          Case{"FakeMainMenuDeck", true, "FakeMainMenuDeck"}, Case{"FakeGame", true, "FakeGame"},
          Case{"FakeGameCerbero", true, "FakeGameCerbero"}}) {
        edition->_isItalian = true;
        EXPECT_EQ(KOTRIL_FakeLoader::SceneFor(c.transition, c.withVariant), c.italian) << c.transition;
        edition->_isItalian = false;
        EXPECT_EQ(KOTRIL_FakeLoader::SceneFor(c.transition, c.withVariant), c.transition) << c.transition;
    }
    edition->_isItalian = true;
    EXPECT_EQ(KOTRIL_FakeLoader::ShopBack("MainMenuDeck"), "FakeMainMenuDeck");
    EXPECT_EQ(KOTRIL_FakeLoader::ShopBack("DungeonMenu"), "FakeDungeonMenu");
}
