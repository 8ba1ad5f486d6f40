// The hall's panels from the player's side, online against the fake server and offline, with a screenshot
// of each panel: the news, a notice on the banner, the news mark over two visits, the music switches, the
// credits to their end and the quit from the settings.
#include <gtest/gtest.h>

#include "hall/hall_replies.h"
#include "hall/main_menu_credits.h"
#include "hall/news.h"
#include "hall/notice.h"
#include "hall/notifica.h"
#include "hall_panel_fixture.h"
#include "platform/engine/engine.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"
#include "server/server_ping_www.h"
#include "support/hall_support.h"
#include "support/layout_check.h"

namespace {

class HallPanelsScenario : public HallPanelFixture {
protected:
    void SetUp() override {
        HallPanelFixture::SetUp();
        KOTRIL_ServerPingWWW::ResetForTests();
    }
    void TearDown() override {
        PlatformRuntime::CloseDisplay();
        HallPanelFixture::TearDown();
        KOTRIL_ServerPingWWW::ResetForTests();
    }
    void ServeOnline() {
        ReplyOnlineHallVisit(*server, Script(""));
        server->Reply(Script("test_connection.php"), "<result/>");
        server->ReplyFile(Script("notice.php"), "content/notice.xml");
        server->ServeFolder("/qvgame/", std::string(KOTRIL_TEST_DATA_DIR) + "/content");
        HallSupport::RememberPlayer();
        GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPingWWW>();
    }
    // Online: logged on, the bar usable and the news mark shown with its check done (the n-th visit).
    void Visit(std::size_t n) {
        OpenHall(false);
        ASSERT_TRUE(RunUntil([] { return KOTRIL_GameData::Logon; }));
        ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled() && hall->_newsObject->ActiveSelf(); }))
            << HallSupport::Dump(*hall);
        ASSERT_TRUE(RunUntil([&] { return server->RequestsTo("/qvgame/notifynews.txt").size() == n; }));
        // The request seen is not its reply read: the check is done once the mark holds the date it got.
        const auto* mark = hall->_newsObject->GetComponent<KOTRIL_Notifica>();
        ASSERT_TRUE(RunUntil([mark] { return KOTRIL_Notifica::Later(mark->_timeToWrite, mark->nulltime); }));
        Settle(5);
    }
    bool NewsMarkLit() const { return hall->_newsObject->GetChild(0)->ActiveSelf(); }
    static inline const std::vector<LayoutCheck::Exception> kPanels{
        {"MainMenu/NoticeBanner", "the notice runs across its strip from one edge of the screen to the other",
         "off the screen"},
        {"MainMenu/MainMenuCredits",
         "the credits roll over the darkened hall, whose texts are not read meanwhile", "overlap"}};
    // A stop: the panel reads well, and its picture is kept.
    static void Shot(const char* name) { LayoutCheck::Stop(name, kPanels); }
    // The server's two errors as the hub raises them while a panel is open: the challenge poller's failed
    // transfer, and a failed request of the hall's own.
    static std::vector<LayoutCheck::WayOut> ServerErrors() {
        return {{"alert error", [] { KOTRIL_ServerCallback::OnAlertError.Raise("no server"); }},
                {"server error", [] { KOTRIL_ServerCallback::OnError.Raise("no server"); }}};
    }
    // From the settings, their pages, their question or the credits back to the idle hall, the music and
    // the effects on again.
    void HallBack() {
        if (hall->_credits) hall->HandleCredits_OnFinished();
        if (hall->_settings) hall->HandleMainMenuMore_OnMainMenuExit();
        Util_AudioManager::EnableMusic();
        Util_AudioManager::EnableSfx();
        ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled(); }));
        Settle(5);
    }
    static std::vector<std::string> NewsShown(const KOTRIL_News& news) {
        std::vector<std::string> out;
        for (const Ref<GameObject>& e : news._elements)
            if (e && e->ActiveSelf())
                out.push_back(e->Find("Texts")->GetChild(1)->GetComponent<TextMesh>()->text);
        return out;
    }
};

TEST_F(HallPanelsScenario, OnlineTheNewsTheBannerTheMarkTheSwitchesTheCreditsAndTheQuit) {
    ServeOnline();
    Visit(1);
    EXPECT_TRUE(NewsMarkLit());

    // The news window with the three items of the file.
    Tap("MainMenu/BottomButtons/Notice");
    auto* news = driver->Find("MainMenu/NewsWindow")->GetComponent<KOTRIL_News>();
    ASSERT_TRUE(RunUntil([&] { return NewsShown(*news).size() == 3; }));
    EXPECT_EQ(NewsShown(*news),
              (std::vector<std::string>{"The winter tournament starts on Monday.",
                                        "Twelve new cards are in the shop.", Util_Texts::getText(20011)}));
    Shot("hall-news");
    Tap("MainMenu/NewsWindow/Close");
    ASSERT_TRUE(RunUntil([this] { return hall->ButtonsEnabled(); }));

    // A notice across the banner.
    KOTRIL_Notice* banner = hall->_notice.Get();
    ASSERT_TRUE(RunUntil([banner] { return banner->IsShowed(); }, 1200));
    EXPECT_EQ(banner->_textCloned->GetComponent<TextMesh>()->text,
              "    -    Double coins this weekend    -    The winter tournament starts on Monday    -    ");
    driver->RunFor(3);
    Shot("hall-notice");
    const float start = banner->_textCloned->transform.LocalPosition().x;
    banner->_speed = 20;  // the rest of the way at ten times the speed
    ASSERT_TRUE(driver->RunUntil([banner] { return !banner->IsShowed(); }, 10));
    EXPECT_LT(start, -5.0f);
    driver->RunFor(0.4f);
    EXPECT_FLOAT_EQ(banner->GetTransform().LocalPosition().y, -0.5f);

    // The music off and on again.
    Tap("MainMenu/BottomButtons/More");
    Tap("MainMenu/MainMenuMore/MusicOFF");
    EXPECT_EQ(AudioMixer::GroupDb(AudioGroup::kMusic), AudioMixer::kSilentDb);
    Shot("hall-settings");
    Tap("MainMenu/MainMenuMore/MusicON");
    EXPECT_EQ(AudioMixer::GroupDb(AudioGroup::kMusic), 0);

    // The credits to their end.
    Tap("MainMenu/MainMenuMore/Credits");
    ASSERT_TRUE(hall->_credits);
    driver->RunFor(3);
    Shot("hall-credits");
    ASSERT_TRUE(driver->RunUntil([this] { return !hall->_credits; }, 30));
    EXPECT_EQ(hall->_credits, Ref<GameObject>());
    driver->Step();
    EXPECT_TRUE(hall->ButtonsEnabled());

    // Every way out of the settings and of the credits, the server's errors among them, gives the hall
    // back or leads on to the credits, a page or the quit question.
    LayoutCheck::StopAtBox(*driver, "hall-settings-ways",
                           {.open = [this] { Tap("MainMenu/BottomButtons/More"); },
                            .box = "MainMenu/MainMenuMore",
                            .ways = ServerErrors(),
                            .last = "server error",
                            .back = [this] { HallBack(); },
                            .windows = {"MainMenu/MainMenuCredits"},
                            .exceptions = kPanels});
    ASSERT_FALSE(hall->_settings);
    LayoutCheck::StopAtBox(*driver, "hall-credits-ways",
                           {.open =
                                [this] {
                                    Tap("MainMenu/BottomButtons/More");
                                    Tap("MainMenu/MainMenuMore/Credits");
                                    driver->RunFor(3);
                                },
                            .box = "MainMenu/MainMenuCredits",
                            .ways =
                                [this] {
                                    auto ways = ServerErrors();
                                    ways.insert(ways.begin(), {"a tap", [this] {
                                                                   driver->Press({5, 5});
                                                                   driver->Step();
                                                                   driver->Release({5, 5});
                                                               }});
                                    return ways;
                                }(),
                            .last = "server error",
                            .back = [this] { HallBack(); },
                            .exceptions = kPanels});
    EXPECT_FALSE(hall->_credits);

    // The next visit: the news was opened, so the mark stays dark.
    Object::Destroy(driver->Find("MainMenu"));
    KOTRIL_GameData::Logon = false;
    driver->Step(2);
    Visit(2);
    EXPECT_FALSE(NewsMarkLit());

    // Quitting from the settings.
    Tap("MainMenu/BottomButtons/More");
    LayoutCheck::StopAtBox(*driver, "hall-quit",
                           {.open =
                                [this] {
                                    Tap("MainMenu/MainMenuMore/ExitToWindows");
                                    EXPECT_FALSE(Engine::QuitRequested());
                                },
                            .last = "button",
                            .exceptions = kPanels});
    EXPECT_TRUE(Engine::QuitRequested());
}

TEST_F(HallPanelsScenario, OfflineThePanelsOpenAndNothingIsFetched) {
    OpenHall();
    // The new cards' box: its page and its close each give the hall back.
    LayoutCheck::StopAtBox(*driver, "hall-new-cards",
                           {.open = [this] { Tap("MainMenu/Buttons/NewCard"); }, .exceptions = kPanels});
    Tap("MainMenu/BottomButtons/Notice");
    driver->RunFor(1);
    EXPECT_TRUE(driver->IsActive("MainMenu/NewsWindow"));
    Tap("MainMenu/NewsWindow/Close");
    driver->RunFor(0.6f);
    Tap("MainMenu/BottomButtons/More");
    Tap("MainMenu/MainMenuMore/Credits");
    EXPECT_TRUE(hall->_credits);
    ASSERT_TRUE(driver->RunUntil([this] { return !hall->_credits; }, 30));
    driver->RunFor(20);  // long enough for the poller and both marks
    EXPECT_FALSE(hall->_notice->IsShowed());
    EXPECT_FALSE(hall->_newsObject->GetChild(0)->ActiveSelf());
    EXPECT_TRUE(server->Requests().empty());

    // The back key's question: No gives the hall back, OK ends the game.
    LayoutCheck::StopAtBox(
        *driver, "hall-exit-question",
        {.open =
             [this] {
                 driver->Back();
                 ASSERT_TRUE(driver->RunUntil([this] { return static_cast<bool>(hall->_messageBox); }, 3));
                 driver->Step(30);
             },
         .last = "button",
         .exceptions = kPanels});
    EXPECT_TRUE(Engine::QuitRequested());
}

}  // namespace
