// The coin store and the daily streak as a player meets them online, against the loopback server and the
// scripted store stand-in, headless at the fixed step: the hall's first visit of the day pays the streak's
// first step, the "+" of the hall's coin counter opens the store and a small bag credits 500 coins, and
// the next day's visit pays the second step.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "foundation/controller.h"
#include "foundation/texts.h"
#include "hall/hall_replies.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/clock.h"
#include "platform/formats/resources.h"
#include "platform/headless/headless_input.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"
#include "platform/services/store.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/game_version.h"
#include "server/server_fixture.h"
#include "shop/pieces/purchaser.h"
#include "shop/pieces/reward_fidelity.h"
#include "support/hall_support.h"
#include "support/layout_check.h"

namespace {

using C = KOTRIL_MainMenuController;

// 2026-12-27 10:30:00 UTC, and the next day.
constexpr std::int64_t kToday = 1'798'367'400;
constexpr std::int64_t kDay = 24 * 3600;

// In English and in Italian: the dialog's longest lines are the Italian ones.
class CoinStoreRun : public ServerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        PlayerPrefs::DeleteAll();
        TouchManager::Reset();
        HallSupport::ResetHallStatics();
        Util_Controller::ResetForTests();
        Clock::SetUnixSeconds(kToday);
        C::IsConnect = [] { return true; };
        SceneManager::Register("MainMenu", [] {
            auto* cam = GameObject::Create("Camera");
            cam->transform.SetLocalPosition({0, 0, -10});
            cam->SetTag("MainCamera");
            cam->AddComponent<Camera>();
            HallScene::Build(GameObject::Create("MainMenu"));
        });
        ReplyOnlineHallVisit(*server, Script(""));
        server->Reply(Script("add_coins.php"), "<result><error id=\"0\"/></result>");
        // The balance as the game server gives it: a bag's credit is judged against it.
        server->Reply(Script("get_coins.php"), "50", "text/plain");
        // The server keeps the streak it is sent.
        server->Handle(Script("daily_get.php"), [this](const FakeRequest&) {
            std::lock_guard<std::mutex> lock(_streakLock);
            return FakeResponse{200, _streak};
        });
        server->Handle(Script("daily_set.php"), [this](const FakeRequest& r) {
            std::lock_guard<std::mutex> lock(_streakLock);
            _streak = r.Field("date").value_or("") + ";" + r.Field("counter").value_or("") + "\n";
            return FakeResponse{200, "ok"};
        });
        auto store = std::make_unique<LocalStore>(LocalStore::DefaultConfig());
        Store::SetInstance(std::move(store));
        HallSupport::RememberPlayer();
        GameObject::Create("Controller")->AddComponent<Util_Controller>();
        GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
        Device::SetLanguageOverride(GetParam());
        GameObject::Create("Texts")->AddComponent<Util_Texts>();
        // The tuning values come from the server, as the first scene reads them.
        server->Reply(PathOf(KOTRIL_Urls::kGameProperties),
                      Resources::LoadText("Config/KOTRIL_Config.txt").value_or(""), "text/plain");
        GameObject::Create("GameProperties")->AddComponent<KOTRIL_GameProperties>();
        // The first scene leaves once the text table is in.
        ASSERT_TRUE(RunUntil([] { return Util_Texts::Contains(2222); }, 600));
    }
    std::string PathOf(const std::string& url) const { return url.substr(server->BaseUrl().size() - 1); }
    void TearDown() override {
        Device::SetLanguageOverride("");
        Store::SetInstance(nullptr);
        Clock::UseSystem();
        ServerFixture::TearDown();
        TouchManager::Reset();
        Util_Controller::ResetForTests();
        HallSupport::ResetHallStatics();
    }
    static C* Hall() { return C::Instance().Get(); }
    void Tap(GameObject* g) {
        ASSERT_NE(g, nullptr);
        HeadlessInput::PressOn(g);
        driver->Step();
        HeadlessInput::ReleaseOn(g);
        driver->Step();
    }
    // A run of the app: the hall, logged on, up to its daily dialog with the step it pays shown (-1: none).
    int EnterHallToDaily() {
        SceneManager::LoadScene("MainMenu");
        if (!RunUntil([] { return Hall() && Hall()->_dailyObject && Hall()->_dailyObject->ActiveSelf(); },
                      3000))
            return -2;
        auto* daily = Hall()->_dailyObject->GetComponent<KOTRIL_RewardFidelity>();
        int paid = -1;
        RunUntil(
            [&] {
                for (std::size_t i = 0; i < daily->_rocks.size(); ++i)
                    if (daily->_rocks[i]->GetChild(0)->ActiveSelf()) paid = static_cast<int>(i);
                return paid >= 0 || daily->_noRewardMessage->ActiveSelf();
            },
            600);
        return paid;
    }
    // The credits the client asked for, in order.
    std::vector<std::string> Credits() const {
        std::vector<std::string> coins;
        for (const FakeRequest& r : server->RequestsTo(Script("add_coins.php")))
            coins.push_back(r.Field("coins").value_or("?"));
        return coins;
    }
    // The hall taking input again, its overlays read.
    bool HallUsable() {
        return RunUntil([] { return Hall() && Hall()->ButtonsEnabled() && !Hall()->_tutorial; }, 1500);
    }

    std::mutex _streakLock;
    std::string _streak;  // no streak yet
};

TEST_P(CoinStoreRun, DailyStepOneSmallBagFromTheHallsCounterAndStepTwoTheNextDay) {
    const std::string language = GetParam();
    // The first visit: a new streak pays its first step.
    ASSERT_EQ(EnterHallToDaily(), 0);
    const std::string player = std::to_string(game->Player()->GetID());
    ASSERT_TRUE(HallSupport::CloseDaily(*driver, *Hall()));
    ASSERT_TRUE(HallUsable()) << HallSupport::Dump(*Hall());
    const auto firstSet = server->RequestsTo(Script("daily_set.php"));
    ASSERT_EQ(firstSet.size(), 1u);
    EXPECT_EQ(firstSet[0].Field("user_id"), player);
    EXPECT_EQ(firstSet[0].Field("date"), "2026/12/27 00:00:00");
    EXPECT_EQ(firstSet[0].Field("counter"), "0");
    EXPECT_EQ(Credits(), std::vector<std::string>{"10"});
    Settle(30);
    const int before = game->Player()->Coins();

    // The "+" of the hall's coin counter: the store window, its bags once the store has started.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MainMenu/Gui/COINS/+/Plus"));
    GameObject* window = driver->Find("MainMenu/Gui/CoinStore");
    ASSERT_NE(window, nullptr);
    auto* store = window->GetComponent<KOTRIL_Purchaser>();
    ASSERT_TRUE(window->ActiveSelf());
    EXPECT_FALSE(Hall()->ButtonsEnabled()) << "the hall waits under the store";
    ASSERT_TRUE(RunUntil([&] { return !store->_skinWorking->ActiveSelf(); }, 120));
    Settle(30);
    EXPECT_EQ(window->Find("Bag0/Amount")->GetComponent<TextMesh>()->Text(), "500");
    LayoutCheck::Stop("coin-store-run-store-" + language);

    // A small bag: one credit of 500 coins, the window usable again, then closed back to the hall.
    Tap(window->Find("Bag0/Buy"));
    ASSERT_TRUE(RunUntil([this] { return Credits().size() == 2; }, 600));
    EXPECT_EQ(Credits().back(), "500");
    EXPECT_EQ(server->RequestsTo(Script("add_coins.php")).back().Field("user_id"), player);
    driver->RunFor(3.5f);
    EXPECT_EQ(Credits().size(), 2u);
    EXPECT_EQ(game->Player()->Coins(), before + 500);
    EXPECT_FALSE(store->_skinWorking->ActiveSelf());
    Tap(window->Find("Close"));
    EXPECT_FALSE(window->ActiveSelf());
    ASSERT_TRUE(HallUsable());

    // The next day, a new run of the app: the streak's second step.
    Clock::SetUnixSeconds(kToday + kDay);
    HallSupport::ResetHallStatics();
    C::IsConnect = [] { return true; };
    ASSERT_EQ(EnterHallToDaily(), 1);
    Settle(30);
    LayoutCheck::Stop("coin-store-run-daily-" + language, {LayoutCheck::kRisingCoins});
    ASSERT_TRUE(HallSupport::CloseDaily(*driver, *Hall()));
    ASSERT_TRUE(HallUsable());
    const auto nextSet = server->RequestsTo(Script("daily_set.php"));
    ASSERT_EQ(nextSet.size(), 2u);
    EXPECT_EQ(nextSet[1].Field("date"), "2026/12/28 00:00:00");
    EXPECT_EQ(nextSet[1].Field("counter"), "1");
    EXPECT_EQ(Credits().back(), "20");

    // Another run the same day: nothing to pay, the dialog says so above its Close button.
    HallSupport::ResetHallStatics();
    C::IsConnect = [] { return true; };
    ASSERT_EQ(EnterHallToDaily(), -1);
    Settle(30);
    EXPECT_TRUE(Hall()->_dailyObject->GetComponent<KOTRIL_RewardFidelity>()->_noRewardMessage->ActiveSelf());
    LayoutCheck::Stop("coin-store-run-daily-again-" + language);
    ASSERT_TRUE(HallSupport::CloseDaily(*driver, *Hall()));
    EXPECT_EQ(Credits().back(), "20") << "nothing paid twice";
}

INSTANTIATE_TEST_SUITE_P(Languages, CoinStoreRun, ::testing::Values("en", "it"));

}  // namespace
