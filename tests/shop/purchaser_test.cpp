// The coin store window against the scripted store stand-in: opening, labels, the store's answers, the
// bags' credit through the scene's coin counter, and the video timer.
#include "shop/pieces/purchaser.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/form_message_box.h"
#include "core/gui.h"
#include "core/model/game_data.h"
#include "core/model/game_properties.h"
#include "core/model/player.h"
#include "core/screen_templates.h"
#include "foundation/online_fixture.h"
#include "foundation/texts.h"
#include "platform/engine/clock.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/services/service_log.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/model/server_protocol.h"
#include "shop/pieces/add_coins_popup.h"
#include "shop/pieces/shop_dates.h"
#include "support/layout_check_ways.h"

namespace {

// Runs the coin store window headless against a LocalStore, offline and on in-memory preferences
// unless a test changes that. Watch collects what a window reports in results and errors, and the
// log sink counts completed purchases, so a test compares three plain values instead of looking
// inside the window.
class CoinStore : public ::testing::Test {
protected:
    void SetUp() override {
        ClassEvents::ResetAll();
        PlayerPrefs::UseMemoryStore();
        KOTRIL_GameData::OFFLINE = true;
        // In place before the counter is created, because the counter brings a store window of its
        // own.
        UseStore(LocalStore::DefaultConfig());
        TouchManager::Reset();
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        // A completed purchase is seen only by its "IAPCompleted" log line, so this count also
        // covers purchases that no window reports.
        SetServiceLogSink([this](ServiceLogLevel, const std::string& text) {
            if (text.find("IAPCompleted") != std::string::npos) ++completed;
        });
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        texts->_forceUseDefaultLanguage = true;
        GameObject::Create("Properties")->AddComponent<KOTRIL_GameProperties>();
        GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
        // The scene's coin counter, with its own kept window.
        counter = Instantiate(ScreenTemplates::CoinCounter());
        // One frame runs before the test body, so a test starts with the scene's objects already
        // stepped once.
        driver.Step();
    }
    // The sink captures this fixture, and the offline flag, the clock and the store are global, so
    // each is put back before the next test. The driver is a member and outlives this call, so the
    // scene's objects still exist here.
    void TearDown() override {
        SetServiceLogSink(nullptr);
        Store::SetInstance(nullptr);
        KOTRIL_GameData::OFFLINE = false;
        Clock::UseSystem();
        ClassEvents::ResetAll();
    }
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. Store owns the
    // object from then on, so local is good only until the next UseStore or TearDown. A test that
    // needs other settings from the start calls this before it opens a window.
    void UseStore(LocalStore::Config config) {
        auto store = std::make_unique<LocalStore>(std::move(config));
        local = store.get();
        Store::SetInstance(std::move(store));
    }
    // A copy of the window, as the shop and the deck screen make one, shown.
    KOTRIL_Purchaser* OpenCopy() {
        GameObject* g = Instantiate(ScreenTemplates::CoinStore());
        // Shown before Watch adds its listeners, so what a window reported during activation
        // itself would not be recorded. The tests of a failed start count on the store's answer
        // coming in a later frame.
        g->SetActive(true);
        auto* window = g->GetComponent<KOTRIL_Purchaser>();
        Watch(window);
        return window;
    }
    // Each bag event adds its short name to results and each error its text to errors, in the
    // order they come. Several windows can be watched at once and share both lists, so an answer
    // handled by two windows shows up twice.
    void Watch(KOTRIL_Purchaser* w) {
        GameObject* g = w->GetGameObject();
        // Only the first element names std::pair: it fixes the element type, and the braces after
        // it convert to that type. The name is copied into a string for the lambda, which outlives
        // the loop.
        for (auto [event, name] : {std::pair{&w->_PurchasedBagSmall, "small"},
                                   {&w->_PurchasedBagMedium, "medium"},
                                   {&w->_PurchasedBagBig, "big"},
                                   {&w->_PurchasedBagHeavy, "heavy"},
                                   {&w->_PurchasedFailed, "failed"}})
            event->AddListener([this, n = std::string(name)] { results.push_back(n); }, g);
        w->_OnErrorPurchase.Add(g, this, [this](std::string e) { errors.push_back(e); });
    }
    // The "working" cover is what marks a window as waiting for the store or for the player's OK.
    static bool Busy(KOTRIL_Purchaser* w) { return w->_skinWorking->ActiveSelf(); }
    // A label that is not wired up reads as "?", so the comparison fails with all four texts shown
    // instead of stopping at a null reference.
    static std::vector<std::string> Labels(const Ref<TextMesh> (&labels)[4]) {
        std::vector<std::string> out;
        for (const auto& l : labels) out.push_back(l ? l->Text() : "?");
        return out;
    }
    // Press and release fall in separate frames, so a tap takes two frames, and whatever the tap
    // starts has already had those frames when this returns.
    bool Tap(GameObject* g) {
        HeadlessInput::PressOn(g);
        driver.Step();
        HeadlessInput::ReleaseOn(g);
        driver.Step();
        return true;
    }
    // Bags count from 0 for the small one to 3 for the heavy one, the same order as kAmounts and
    // the label arrays.
    void Buy(KOTRIL_Purchaser* w, int bag) {
        Tap(w->GetGameObject()->Find("Bag" + std::to_string(bag) + "/Buy"));
    }

    HeadlessDriver driver;
    // Not owned; it points into the store that Store holds.
    LocalStore* local = nullptr;
    GameObject* counter = nullptr;
    std::vector<std::string> results, errors;
    int completed = 0;
};

// Coins of each bag, small to heavy. The credit tests use the same numbers: 500 for the small bag,
// 3000 for the big one.
const std::vector<std::string> kAmounts = {"500", "1500", "3000", "10000"};

TEST_F(CoinStore, FirstOpeningWaitsForTheStoreLaterOnesFillAtOnce) {
    LocalStore::Config config = LocalStore::DefaultConfig();
    // The label is cut at the parenthesis and keeps the space before it, so "Small bag (X)" is
    // shown as "Small bag ".
    config.catalogue["bag.coins.small"].title = "Small bag (X)";
    UseStore(config);
    KOTRIL_Purchaser* window = OpenCopy();
    driver.Step();
    EXPECT_TRUE(Busy(window));
    // While the window waits for the store, its Close button cannot be hit.
    EXPECT_FALSE(window->GetGameObject()->Find("Close")->GetComponent<BoxCollider>()->Enabled());
    ASSERT_TRUE(driver.RunUntil([&] { return !Busy(window); }, 1));
    EXPECT_EQ(Labels(window->_coins), kAmounts);
    EXPECT_EQ(Labels(window->_descriptions),
              (std::vector<std::string>{"Small bag ", "Medium bag of coins ", "Big bag of coins ",
                                        "Heavy bag of coins "}));
    EXPECT_EQ(window->_prices[0]->Text(), "0,99 €");

    // The coin counter's kept window, shown after the store is up: the same amounts, never the tuning's.
    window->Close();
    KOTRIL_Gui::Instance()->OpenIAP();
    auto* kept = KOTRIL_Gui::Instance()->_iapWindow->GetComponent<KOTRIL_Purchaser>();
    driver.Step();
    EXPECT_FALSE(Busy(kept));
    EXPECT_EQ(Labels(kept->_coins), kAmounts);
    EXPECT_EQ(kept->_descriptions[0]->Text(), "Small bag ");
    kept->Close();
    KOTRIL_Gui::Instance()->OpenIAP();
    // No frame runs between this opening and the checks, so the labels must be filled as the
    // window is shown, not by a later update.
    EXPECT_FALSE(Busy(kept));
    EXPECT_EQ(Labels(kept->_coins), kAmounts);
}

// The box over the window, its text, and the window after its OK.
TEST_F(CoinStore, AFailedStartIsToldInABoxWhoseOkClosesTheWindow) {
    struct Case {
        // Without a reason the start is not told to fail; the case then depends on the empty
        // catalogue alone, which must give the same text as kNoProductsAvailable.
        std::optional<StoreInitFailure> reason;
        bool emptyCatalogue;
        const char* error;
    };
    const Case cases[] = {
        {StoreInitFailure::kPurchasingUnavailable, false, "IAP: Purchasing Unavailable!"},
        {StoreInitFailure::kNoProductsAvailable, false, "IAP: No Products Available!"},
        {std::nullopt, true, "IAP: No Products Available!"},
        {StoreInitFailure::kAppNotKnown, false, "IAP: App Not Known!"},
        {StoreInitFailure::kOther, false, "Initialize failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        LocalStore::Config config = LocalStore::DefaultConfig();
        config.initFailure = c.reason;
        if (c.emptyCatalogue) config.catalogue.clear();
        UseStore(config);
        errors.clear();
        int closed = 0;
        // OnClose belongs to the class, not to one window, and the listener is keyed by the
        // address of closed. It has to be removed before closed goes out of scope at the end of
        // the round.
        KOTRIL_Purchaser::OnClose.Add(nullptr, &closed, [&closed] { ++closed; });
        KOTRIL_Purchaser* window = OpenCopy();
        driver.Step(3);
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
        ASSERT_TRUE(window->GetGameObject()->ActiveSelf()) << "open until the player has read why";
        ASSERT_TRUE(window->_messageBox);
        EXPECT_EQ(window->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_text->Text(), c.error);
        // The error alone must not count as a close: OnClose comes once, with the OK.
        EXPECT_EQ(closed, 0);
        Tap(window->_messageBox->Find("OK"));
        EXPECT_FALSE(window->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(window->_messageBox);
        EXPECT_EQ(closed, 1);
        // Shown again, it tries the store once more rather than stay busy.
        config.initFailure.reset();
        // Both causes of failure are undone, whichever the case used, so one retry fits all of
        // them.
        config.catalogue = LocalStore::DefaultConfig().catalogue;
        UseStore(config);
        window->GetGameObject()->SetActive(true);
        ASSERT_TRUE(driver.RunUntil([&] { return !Busy(window); }, 1));
        // The next case opens a window of its own, so this one must not stay to answer for it.
        Object::Destroy(window->GetGameObject());
        KOTRIL_Purchaser::OnClose.Remove(nullptr, &closed);
    }
}

TEST_F(CoinStore, ABagTheStoreCannotSellIsToldAndClosesTheWindow) {
    LocalStore::Config config = LocalStore::DefaultConfig();
    config.catalogue["bag.coins.big"].available = false;
    UseStore(config);
    int closed = 0;
    KOTRIL_Purchaser::OnClose.Add(nullptr, &closed, [&closed] { ++closed; });
    KOTRIL_Purchaser* window = OpenCopy();
    ASSERT_TRUE(driver.RunUntil([&] { return !Busy(window); }, 1));
    Buy(window, 2);
    // Checked straight after the tap: the refusal comes from the window without waiting for an
    // answer to a purchase.
    EXPECT_EQ(errors, std::vector<std::string>{window->_ErrorPurchaseIdNotFound});
    ASSERT_TRUE(window->_messageBox);
    EXPECT_EQ(window->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_text->Text(),
              window->_ErrorPurchaseIdNotFound);
    Tap(window->_messageBox->Find("OK"));
    EXPECT_FALSE(window->GetGameObject()->ActiveSelf());
    EXPECT_EQ(closed, 1);
    // No "failed" event here, unlike a declined payment: the purchase was never started, so only
    // the error and the box tell of it.
    EXPECT_TRUE(results.empty());
    KOTRIL_Purchaser::OnClose.Remove(nullptr, &closed);
}

TEST_F(CoinStore, EachAnswerToAPurchase) {
    // With box set, the message box must be up and the window still busy behind it; without it,
    // the window must be free again by itself.
    struct Case {
        int bag;
        std::optional<StorePurchaseFailure> failure;
        std::vector<std::string> results;
        int completed;
        bool box;
    };
    // Cancelling is the player's own choice and stays silent: no event, no box, nothing counted. A
    // declined payment gives "failed" and a box.
    const Case cases[] = {
        {0, std::nullopt, {"small"}, 1, false},
        {1, std::nullopt, {"medium"}, 1, false},
        {2, std::nullopt, {"big"}, 1, false},
        {3, std::nullopt, {"heavy"}, 1, false},
        {0, StorePurchaseFailure::kUserCancelled, {}, 0, false},
        {1, StorePurchaseFailure::kPaymentDeclined, {"failed"}, 0, true},
    };
    // One window goes through all the cases, so each must leave it idle for the next purchase.
    KOTRIL_Purchaser* window = OpenCopy();
    ASSERT_TRUE(driver.RunUntil([&] { return !Busy(window); }, 1));
    const std::string ids[] = {"bag.coins.small", "bag.coins.medium", "bag.coins.big", "bag.coins.heavy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bag);
        // Settings is the running store's own configuration, so the answer to the next purchase
        // changes without a new store or a new window.
        local->Settings().failures.clear();
        if (c.failure) local->Settings().failures[ids[c.bag]] = *c.failure;
        results.clear();
        completed = 0;
        Buy(window, c.bag);
        driver.Step(2);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(completed, c.completed);
        ASSERT_EQ(window->_messageBox.Get() != nullptr, c.box);
        EXPECT_EQ(Busy(window), c.box);
        if (c.box) {
            EXPECT_EQ(window->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_text->Text(),
                      Util_Texts::getText(60));
            Tap(window->_messageBox->Find("OK"));
            driver.Step();
            EXPECT_FALSE(Busy(window));
        }
    }
    // The declined payment's box offers no answer but the OK that gives the window its bags back.
    local->Settings().failures[ids[1]] = StorePurchaseFailure::kPaymentDeclined;
    Buy(window, 1);
    driver.Step(2);
    ASSERT_TRUE(window->_messageBox);
    EXPECT_EQ(LayoutCheck::Ways::Unheard(), "");
    Tap(window->_messageBox->Find("OK"));
    driver.Step();
    EXPECT_FALSE(Busy(window));
    local->Settings().failures.clear();
    // A product that is none of the bags is still completed and counted, and fails in the window.
    results.clear();
    completed = 0;
    // The listener is called directly with an id that is not among the four bags. It must still
    // return true and be counted, while the window reports "failed" and does not stay busy.
    EXPECT_TRUE(
        KOTRIL_Purchaser::_listener.ProcessPurchase(StoreProduct{"bag.coins.gold", "", "", "", "", true}));
    EXPECT_EQ(results, std::vector<std::string>{"failed"});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Busy(window));
}

TEST_F(CoinStore, OnlyTheShownWindowActsAndTheBagPaysUnderTheCounter) {
    KOTRIL_Gui* gui = KOTRIL_Gui::Instance();
    // The counter's kept window is watched as well as the copy opened below. If the closed one
    // also handled the purchase, results would hold "small" twice.
    Watch(gui->_iapWindow->GetComponent<KOTRIL_Purchaser>());
    gui->OpenIAP();
    // Gives the store time to start for the kept window before that window is closed.
    driver.Step(3);
    gui->_iapWindow->GetComponent<KOTRIL_Purchaser>()->Close();
    KOTRIL_Purchaser* window = OpenCopy();
    ASSERT_TRUE(driver.RunUntil([&] { return !Busy(window); }, 1));
    Buy(window, 0);
    driver.Step();
    EXPECT_EQ(results, std::vector<std::string>{"small"});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(local->Consumed(), std::vector<std::string>{"bag.coins.small"});
    EXPECT_FALSE(Busy(window));

    // The popup is the counter's: closing and destroying the window does not cut the credit short.
    auto popups = counter->GetComponentsInChildren<KOTRIL_AddCoinsPopup>();
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_TRUE(popups[0]->_text);
    EXPECT_EQ(popups[0]->_text->Text(), "+500");
    window->Close();
    Object::Destroy(window->GetGameObject());
    ASSERT_TRUE(driver.RunUntil([] { return PlayerPrefs::GetInt("coins", 0) == 500; }, 4));
    // The popup only counts the counter up: the coins were credited when the store answered.
    ASSERT_TRUE(
        driver.RunUntil([&] { return counter->GetComponentsInChildren<KOTRIL_AddCoinsPopup>().empty(); }, 5));
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 500);
    EXPECT_EQ(KOTRIL_GameData::Instance()->Player()->Coins(), 500);

    // Answers while every window is hidden: no window tells of them, but a bag bought is still credited,
    // once.
    results.clear();
    // Only results and completed are cleared. Errors must have stayed empty since the test began,
    // so its check below covers the purchase above too.
    completed = 0;
    EXPECT_TRUE(
        KOTRIL_Purchaser::_listener.ProcessPurchase(StoreProduct{"bag.coins.big", "", "", "", "", true}));
    KOTRIL_Purchaser::_listener.OnPurchaseFailed(StoreProduct{"bag.coins.big", "", "", "", "", true},
                                                 StorePurchaseFailure::kPaymentDeclined);
    KOTRIL_Purchaser::_listener.OnInitializeFailed(StoreInitFailure::kOther);
    driver.Step();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(counter->GetComponentsInChildren<KOTRIL_AddCoinsPopup>().empty());
    // The 500 from before plus 3000 for the big bag. The declined answer for the same product adds
    // and takes nothing.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 500 + 3000);
}

TEST_F(CoinStore, OnlineThePlusOfTheCounterBuysASmallBag) {
    OnlineFixture online;
    // Error id 0 has to pass as success: the test expects one add request and no second attempt.
    online.server.Reply("/qv/scripts/add_coins.php", "<result><error id=\"0\"/></result>");
    // A bag's credit is judged against the server's balance.
    online.server.Reply("/qv/scripts/get_coins.php", "0", "text/plain");
    KOTRIL_GameData::OFFLINE = false;
    // The avatar's id is what the credit request must carry as user_id.
    auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    player->_avatar->_id = 7;
    KOTRIL_GameData::Instance()->Player()->Properties(player);
    // Online the counter offers its "+".
    Object::Destroy(counter);
    driver.Step();
    counter = Instantiate(ScreenTemplates::CoinCounter());
    driver.Step();
    Tap(counter->Find("COINS/+/Plus"));
    // Looked up again because the old counter was destroyed together with its window.
    auto* kept = counter->Find("CoinStore")->GetComponent<KOTRIL_Purchaser>();
    ASSERT_TRUE(kept->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(driver.RunUntil([&] { return !Busy(kept); }, 1));
    Buy(kept, 0);
    ASSERT_TRUE(
        driver.RunUntil([&] { return !online.server.RequestsTo("/qv/scripts/add_coins.php").empty(); }, 4));
    const auto add = online.server.RequestsTo("/qv/scripts/add_coins.php");
    EXPECT_EQ(add[0].Field("user_id"), "7");
    EXPECT_EQ(add[0].Field("coins"), "500");
    // Three more seconds give a repeated credit the time to show itself; the request count must
    // still be one.
    driver.RunFor(3);
    EXPECT_EQ(online.server.RequestsTo("/qv/scripts/add_coins.php").size(), 1u);
    // The scripted balance of 0 plus the bag's 500.
    EXPECT_EQ(KOTRIL_GameData::Instance()->Player()->Coins(), 500);
}

TEST_F(CoinStore, TheVideoTimerResumesFromItsStoredDate) {
    Clock::SetUnixSeconds(1'800'000'000);
    PlayerPrefs::SetFloat("ADs_TimeToEnableVideo", 3600);
    // The clock is set back ten minutes to write the date and then forward again, as if the timer
    // had been stored 600 seconds ago. Of the stored 3600 seconds 3000 are left, which is 50
    // minutes.
    Clock::Advance(std::chrono::seconds(-600));
    PlayerPrefs::SetString("ADs_TimeToEnableVideoTimeNow", ShopDates::Text(Clock::Local()));
    Clock::Advance(std::chrono::seconds(600));
    KOTRIL_Purchaser* window = OpenCopy();
    // Checked before any frame runs: the remaining time is worked out as the window is shown.
    EXPECT_FLOAT_EQ(window->_timerToEnableVideo, 3000);
    driver.Step();
    EXPECT_EQ(window->_timerButtonVideo->Text(), "00h:50m:00s");
    EXPECT_FALSE(window->_buttonVideoOn->ActiveInHierarchy());
    // Hidden, it stores what is left with the time.
    window->Close();
    // The tolerance leaves room for the frame that ran while the window was open.
    EXPECT_NEAR(PlayerPrefs::GetFloat("ADs_TimeToEnableVideo"), 3000, 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("ADs_TimeToEnableVideoTimeNow"), ShopDates::Text(Clock::Local()));
    // 3725 seconds are 3600 + 2 * 60 + 5.
    EXPECT_EQ(KOTRIL_Purchaser::TimerText(3725), "01h:02m:05s");
}

// A stored timer that is no count of seconds a clock can hold reads as none; the countdown text saturates
// rather than wrap.
TEST_F(CoinStore, AStoredTimerBeyondAnyClockReadsAsNone) {
    // A finite number far too large and both infinities; each must end as no timer at all, not as
    // a very long one.
    for (float stored :
         {1e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetFloat("ADs_TimeToEnableVideo", stored);
        // The date is the present one, so no time has passed and the zero below can come only from
        // the stored count.
        PlayerPrefs::SetString("ADs_TimeToEnableVideoTimeNow", ShopDates::Text(Clock::Local()));
        KOTRIL_Purchaser* window = OpenCopy();
        EXPECT_EQ(window->_timerToEnableVideo, 0);
        driver.Step();
        // A window with no timer running shows a dash, not a countdown of zeros.
        EXPECT_EQ(window->_timerButtonVideo->Text(), "-");
        Object::Destroy(window->GetGameObject());
        driver.Step();
    }
    // The text stops at 2147483647 seconds, the largest 32-bit signed integer: 596523 * 3600 + 14
    // * 60 + 7.
    EXPECT_EQ(KOTRIL_Purchaser::TimerText(1e30f), "596523h:14m:07s");
    // Not a number compares false with every limit, so it needs a result of its own: zero.
    EXPECT_EQ(KOTRIL_Purchaser::TimerText(std::numeric_limits<float>::quiet_NaN()), "00h:00m:00s");
}

}  // namespace
