// The road from the first scene to the hall, headless, offline and against the loopback server.
#include <gtest/gtest.h>

#include <map>

#include "accounts/bad_words.h"
#include "app/boot_scenes.h"
#include "app/scene_table.h"
#include "core/admob_manager.h"
#include "core/fake_main_menu.h"
#include "core/feeding.h"
#include "core/game_manager.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/italian.h"
#include "core/music_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/controller.h"
#include "foundation/debug_console.h"
#include "foundation/online_fixture.h"
#include "foundation/texts.h"
#include "hall/administrator_message.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/formats/png.h"
#include "platform/headless/headless_driver.h"
#include "platform/input/input.h"
#include "server/check_challenge.h"
#include "server/game_version.h"
#include "server/server_control.h"
#include "server/server_download_cards.h"
#include "server/server_ping_www.h"
#include "server/update_message.h"

namespace {

// Scene name -> frame time at which it was loaded.
struct SceneClock {
    // Filled at the end of a frame, for the scene current at that moment. Only the first sighting
    // is stored, so a scene visited twice keeps its earlier time.
    std::map<std::string, double> at;
    int hook = -1;
    SceneClock() {
        hook = Engine::AddHook(FrameHook::kFrameEnd, [this] {
            const std::string& now = SceneManager::CurrentScene();
            if (!at.count(now)) at[now] = Time::timeAsDouble;
        });
    }
    // The hook captures this, so it must go before the clock does. The tests declare the clock
    // after the driver, so it is destroyed first, while the driver still exists.
    ~SceneClock() { Engine::RemoveHook(hook); }
    // Both scenes must have been seen: at() throws for a missing name instead of giving a false
    // time of zero.
    double Between(const std::string& a, const std::string& b) const { return at.at(b) - at.at(a); }
};

bool InHall() {
    return SceneManager::CurrentScene() == "MainMenu";
}

// Makes a real encoded picture for the server to send: 2 by 2 pixels at four bytes each gives the
// 16 bytes. The string is built from iterators, so zero bytes inside the PNG do not cut it short.
std::string PngPicture() {
    PngImage image{2, 2, std::vector<std::uint8_t>(16, 200)};
    auto bytes = Png::Encode(image);
    return std::string(bytes.begin(), bytes.end());
}

// Gives "name=count", so that a failed comparison of the joined string shows which object is
// missing or doubled.
template <class T>
std::string Count(const char* name) {
    return std::string(name) + "=" + std::to_string(GameObject::FindObjectsOfType<T>(true).size());
}

// How many of each object kept across scene loads exist now.
std::string KeptObjects() {
    // Labels and order must match the expected strings letter for letter, because the whole line
    // is compared. A new kept object needs an entry here and in both the offline and online
    // expectations.
    const std::string counts[] = {
        Count<KOTRIL_GameData>("state"),
        Count<KOTRIL_GameManager>("manager"),
        Count<KOTRIL_GameProperties>("tuning"),
        Count<KOTRIL_ITALIAN>("edition"),
        Count<KOTRIL_GameVersion>("version"),
        Count<KOTRIL_MusicManager>("music"),
        Count<Util_AudioManager>("sound"),
        Count<Util_Controller>("input"),
        Count<Util_Texts>("texts"),
        Count<KOTRIL_Feeding>("feeding"),
        Count<KOTRIL_ServerControl>("requests"),
        Count<KOTRIL_ServerDownloadCards>("pictures"),
        Count<KOTRIL_ServerPingWWW>("ping"),
        Count<KOTRIL_CheckChallenge>("challenges"),
        Count<KOTRIL_UpdateMessage>("notice"),
        Count<KOTRIL_AdministratorMessage>("admin"),
        Count<KOTRIL_BadWords>("badwords"),
        Count<AdmobManager>("adverts"),
        Count<DebugConsole>("console"),
    };
    std::string out;
    // The space goes before each part except the first, so the line has no trailing blank to upset
    // the comparison.
    for (const auto& c : counts) out += (out.empty() ? "" : " ") + c;
    return out;
}

// Offline there is no picture download and the advert manager removes itself.
const char* const kKeptOffline =
    "state=1 manager=1 tuning=1 edition=1 version=1 music=1 sound=1 input=1 texts=1 feeding=1 requests=1 "
    "pictures=0 ping=1 challenges=1 notice=1 admin=1 badwords=1 adverts=0 console=1";

}  // namespace

TEST(StartUp, EveryKeptObjectExistsOnceOnTheRoadAndAfterASecondPass) {
    ClassEvents::ResetAll();
    // The first flag selects offline play and the second the Italian edition; the other tests here
    // use the same pair.
    HeadlessDriver driver([] { BootScenes::Register(true, false); });
    ASSERT_TRUE(driver.Boot("First"));
    ASSERT_TRUE(driver.RunUntil(InHall, 12));
    driver.Step(2);
    EXPECT_EQ(KeptObjects(), kKeptOffline);
    // The feeding cool-downs run: a fed card waits, and the file is written.
    ASSERT_TRUE(KOTRIL_Feeding::Instance());
    KOTRIL_Feeding::Instance()->AddBread(7);
    driver.Step(1);
    EXPECT_GT(KOTRIL_Feeding::Instance()->GetBread(7), 0.0f);
    // Boot is entered a second time on purpose, then the hall. A second copy that stayed alive
    // would turn a 1 into a 2 in the line.
    for (const char* again : {"Boot", "MainMenu"}) {
        SCOPED_TRACE(again);
        SceneManager::LoadScene(again);
        driver.Step(3);
        EXPECT_EQ(KeptObjects(), kKeptOffline);
    }
}

TEST(StartUp, ARoadSceneStartedByNameGetsTheKeptObjectsAndTheEdition) {
    for (const char* scene : {"MainMenu", "MainMenuDeckManagement"}) {
        SCOPED_TRACE(scene);
        ClassEvents::ResetAll();
        HeadlessDriver driver([] { RegisterScenes(); });
        KOTRIL_GameData::OFFLINE = true;
        // Comes before the boot, so that the kept objects are arranged for when the scene starts.
        // The flag asks for the Italian edition, which is checked below.
        BootScenes::PrepareStartAt(scene, true);
        ASSERT_TRUE(driver.Boot(scene));
        // Six seconds is longer than the four-second wait measured between Boot and Logos, so an
        // unwanted load of the hall would have time to enter the history.
        driver.RunFor(6);
        EXPECT_EQ(KeptObjects(), kKeptOffline);
        EXPECT_TRUE(KOTRIL_ITALIAN::IsItalian());
        // rfind with position 0 returns 0 when the text begins with the marker for a missing
        // entry, so any other result means that the entry was found.
        EXPECT_NE(Util_Texts::getText(3000).rfind("No text n.", 0), 0u) << Util_Texts::getText(3000);
        // The manager's wait loads nothing: the scene stays the one asked for.
        EXPECT_EQ(SceneManager::History(), std::vector<std::string>{scene});
    }
    // Developer scenes build what they need themselves.
    EXPECT_FALSE(BootScenes::OnTheRoad("TestMatch"));
    // Boot counts as off the road here, although the normal start passes through it.
    EXPECT_FALSE(BootScenes::OnTheRoad("Boot"));
}

TEST(StartUp, OfflineGoesThroughBootLogosAndTransitionToTheHallWithItsMinimumTimes) {
    ClassEvents::ResetAll();
    HeadlessDriver driver([] { BootScenes::Register(true, false); });
    SceneClock clock;
    ASSERT_TRUE(driver.Boot("First"));
    ASSERT_TRUE(driver.RunUntil(InHall, 12));
    EXPECT_EQ(SceneManager::History(),
              (std::vector<std::string>{"First", "Boot", "Logos", "FakeMainMenu", "MainMenu"}));
    EXPECT_TRUE(KOTRIL_GameData::OFFLINE);
    // The clock samples at frame ends, so each of the two times can be late by a frame; hence the
    // allowance of two steps.
    EXPECT_NEAR(clock.Between("Boot", "Logos"), 4.0, 2 * driver.StepSeconds());
    EXPECT_GE(clock.Between("FakeMainMenu", "MainMenu"), 0.2);
    // The manager survives and never loads the hall again.
    ASSERT_TRUE(KOTRIL_GameManager::Instance());
    EXPECT_EQ(KOTRIL_GameManager::Instance()->GetState(), KOTRIL_GameManager::State::kGameStart);
    // Keeps running well past the arrival: a second load of the hall would make the history longer
    // than five.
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
    // Press and release fall on separate frames, so that the input code sees the touch begin and
    // then end.
    driver.Press({10, 10});
    driver.Step(1);
    driver.Release({10, 10});
    driver.Step(1);
    EXPECT_TRUE(driver.IsActive("Intro/Loading"));
    // A second tap while the loading sign is showing must change nothing: the history below holds
    // the transition once.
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
        // The deck choice waits one second on top of the common 0.2, which gives 1.2.
        double least = t.scene == "FakeMainMenuDeck" ? 1.2 : 0.2;
        // The small addition absorbs rounding in the difference of two times; without it a wait of
        // exactly 0.2 could come out just below the minimum.
        EXPECT_GE(took + 1e-4, least) << t.scene;
        EXPECT_LT(took, least + 0.1) << t.scene;
        // Repeated for each transition, because each has a new driver that registers the table
        // again.
        for (const auto& name : BootScenes::Names()) EXPECT_TRUE(SceneManager::Has(name)) << name;
    }
}

// Prepares the loopback server before a driver exists, so that the replies are ready for the first
// request. The server belongs to the fixture and thus outlives the driver declared in the test
// body.
class StartUpOnline : public ::testing::Test {
protected:
    void SetUp() override {
        ClassEvents::ResetAll();
        // Two cards, a and b, each with a number after its name; the names reappear in the picture
        // paths handled below.
        online.server.Reply("/qv/scripts/cards.php", "@a@1\n@b@2\n");
        // The picture is encoded once, when the handler is made, and the handler keeps its own
        // copy for later requests.
        online.server.Handle("/qvgame/cards/a.png", [p = PngPicture()](const FakeRequest&) {
            return FakeResponse{200, p, "image/png"};
        });
        online.server.Handle("/qvgame/cards/b.png", [p = PngPicture()](const FakeRequest&) {
            return FakeResponse{200, p, "image/png"};
        });
        online.server.Reply("/qvgame/cards/update/update.xml", "<updates/>");
        online.server.ReplyFile("/qv/scripts/deck.php", "replies/deck.xml");
    }
    // Stands in for a logon without a request. It needs the game data instance, so it is called
    // after the road has run. The record gets an avatar before it is handed over, and the ID is
    // set last so that the record cannot replace it.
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
    EXPECT_EQ(
        KeptObjects(),
        "state=1 manager=1 tuning=1 edition=1 version=1 music=1 sound=1 input=1 texts=1 feeding=1 requests=1 "
        "pictures=1 ping=1 challenges=1 notice=1 admin=1 badwords=1 adverts=1 console=1");
    // The downloader removes itself when done, so its missing instance marks the end of the
    // download.
    ASSERT_TRUE(driver.RunUntil([] { return !KOTRIL_ServerDownloadCards::Instance(); }, 5));
    EXPECT_EQ(online.server.RequestsTo("/qvgame/cards/a.png").size(), 1u);
    EXPECT_EQ(online.server.RequestsTo("/qvgame/cards/b.png").size(), 1u);
    // A deck request would follow the download, so a few frames pass before its absence is
    // checked.
    driver.Step(5);
    EXPECT_TRUE(online.server.RequestsTo("/qv/scripts/deck.php").empty());  // nobody logged on

    // A second download after the logon asks for the deck once, for that player.
    LogOn(42);
    // The list now adds c and leaves a and b with the same numbers, so c is the one picture left
    // to fetch.
    online.server.Reply("/qv/scripts/cards.php", "@a@1\n@b@2\n@c@3\n");
    online.server.Handle("/qvgame/cards/c.png", [p = PngPicture()](const FakeRequest&) {
        return FakeResponse{200, p, "image/png"};
    });
    // The first downloader is gone by now, so a new one is created by hand to start the second
    // pass.
    GameObject::Create("DownloadCards")->AddComponent<KOTRIL_ServerDownloadCards>();
    ASSERT_TRUE(
        driver.RunUntil([&] { return !online.server.RequestsTo("/qv/scripts/deck.php").empty(); }, 5));
    // Waiting stopped at the first deck request; ten more frames let a repeated one arrive before
    // the count is compared with one.
    driver.Step(10);
    auto deck = online.server.RequestsTo("/qv/scripts/deck.php");
    ASSERT_EQ(deck.size(), 1u);
    EXPECT_EQ(deck[0].Field("user_id"), "42");
    EXPECT_EQ(online.server.RequestsTo("/qvgame/cards/a.png").size(), 1u);  // only the new one
}

TEST(StartUp, ItalianVariantsOnlyWhereTheyExistAndTheShopGoesBackWithoutOne) {
    // No scene is booted: the scene names are worked out from the edition object alone.
    HeadlessDriver driver;
    auto* edition = GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>();
    struct Case {
        const char* transition;
        bool withVariant;
        const char* italian;
    };
    // Both conditions count. FakeMainMenu gains ".IT" with the flag set and stays plain without
    // it, while FakeMainMenuDeck stays plain even with the flag set.
    for (Case c :
         {Case{"FakeMainMenu", true, "FakeMainMenu.IT"}, Case{"FakeMainMenu", false, "FakeMainMenu"},
          Case{"FakeMainMenuDeckManagement", true, "FakeMainMenuDeckManagement.IT"},
          Case{"FakeBazar", true, "FakeBazar.IT"}, Case{"FakeDungeonArena", true, "FakeDungeonArena.IT"},
          Case{"FakeMainMenuDeck", true, "FakeMainMenuDeck"}, Case{"FakeGame", true, "FakeGame"},
          Case{"FakeGameCerbero", true, "FakeGameCerbero"}}) {
        edition->_isItalian = true;
        EXPECT_EQ(KOTRIL_FakeLoader::SceneFor(c.transition, c.withVariant), c.italian) << c.transition;
        // With the edition switched off the name comes back unchanged, whatever the flag says.
        edition->_isItalian = false;
        EXPECT_EQ(KOTRIL_FakeLoader::SceneFor(c.transition, c.withVariant), c.transition) << c.transition;
    }
    // The loop leaves the edition switched off, so it is turned on again; otherwise the plain
    // names below would prove nothing about Italian play. The way back from the shop is "Fake" put
    // before the scene it came from, with no ".IT".
    edition->_isItalian = true;
    EXPECT_EQ(KOTRIL_FakeLoader::ShopBack("MainMenuDeck"), "FakeMainMenuDeck");
    EXPECT_EQ(KOTRIL_FakeLoader::ShopBack("DungeonMenu"), "FakeDungeonMenu");
}
