// Into the shop from the hall's shop button, offline from the first start on a fresh data folder, a card
// bought, and back to the hall through the back button.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/scene_table.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/tutorial.h"
#include "foundation/controller.h"
#include "hall/main_menu_controller.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_input.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/touch_manager.h"
#include "shop/bazar_controller.h"
#include "shop/pieces/bazar_user_monay.h"
#include "support/hall_support.h"
#include "support/temp_dir.h"

namespace {

using C = KOTRIL_MainMenuController;

// Runs the real scene table on a temporary data folder, so hall, shop and stored data work
// together as in a first start. Tests drive it by taps and wait on conditions, because scene
// changes and messages take a varying number of frames.
class ShopHallRoad : public ::testing::Test {
protected:
    void SetUp() override {
        _oldRoot = DataFolder::Root();
        // Comes before the driver exists, so that nothing the scenes store lands in the previous
        // folder.
        DataFolder::SetRoot(_data.Path());
        HallSupport::BeginRoad(3);
        SetCurrentOptions(AppOptions{});
        driver = std::make_unique<HeadlessDriver>([] { RegisterScenes(); });
    }
    void TearDown() override {
        // The driver goes first, while the temporary folder is still the root; the old root
        // returns last.
        driver.reset();
        HallSupport::EndRoad();
        KOTRIL_BazarUserMonay::_coins = 0;
        DataFolder::SetRoot(_oldRoot);
    }
    // Looked up anew on every call, since the controller changes with the scene and may be absent
    // in between.
    static C* Hall() { return C::Instance().Get(); }
    static KOTRIL_BazarController* Shop() { return KOTRIL_BazarController::Instance().Get(); }
    void Tap(GameObject* g) {
        ASSERT_NE(g, nullptr);
        HeadlessInput::PressOn(g);
        driver->Step();
        HeadlessInput::ReleaseOn(g);
        driver->Step();
    }
    // Taps an empty corner every half second until cond holds.
    bool TapUntil(const std::function<bool()>& cond, int frames) {
        // The condition is checked before each tap, so no tap follows once it holds. The first
        // press comes at frame 29 and lasts one frame.
        for (int frame = 0; frame < frames; ++frame) {
            if (cond()) return true;
            if (frame % 30 == 29) driver->Press({5, 5});
            driver->Step();
            if (frame % 30 == 29) driver->Release({5, 5});
        }
        return cond();
    }

    ScopedTempDir _data{"shop-hall-road"};
    std::filesystem::path _oldRoot;
    std::unique_ptr<HeadlessDriver> driver;
};

// Follows one player from first start to purchase and back. Each stage waits for the one before,
// as a tap on a button still covered or disabled would be lost.
TEST_F(ShopHallRoad, HallShopButtonBuyAndBack) {
    ASSERT_TRUE(driver->Boot("First"));
    ASSERT_TRUE(driver->RunUntil([] { return Hall() && Hall()->_tutorial; }, 15));
    HallSupport::ReadOverlay(*driver, *Hall());
    ASSERT_TRUE(driver->RunUntil([] { return KOTRIL_GameData::Logon; }, 3));
    ASSERT_TRUE(
        driver->RunUntil([] { return Hall()->_dailyObject && Hall()->_dailyObject->ActiveSelf(); }, 3));
    ASSERT_TRUE(HallSupport::CloseDaily(*driver, *Hall()));
    // Up to 1200 frames, which allows 40 taps to click the remaining messages away.
    ASSERT_TRUE(TapUntil([] { return Hall() && Hall()->ButtonsEnabled() && !Hall()->_tutorial; }, 60 * 20));
    driver->Step(30);
    // Half a second later the buttons must be enabled, whatever appeared meanwhile, before the
    // shop button is tapped.
    ASSERT_TRUE(TapUntil([] { return Hall()->ButtonsEnabled(); }, 60 * 5));

    // Counted before the purchase, for comparison after it.
    const int cards = HallSupport::StoredCards();
    Tap(driver->Find("MainMenu/Buttons/Shop"));
    ASSERT_TRUE(driver->RunUntil(
        [] {
            return SceneManager::CurrentScene() == "Bazar" && Shop() &&
                   Shop()->_filter != KOTRIL_BazarController::kNone;
        },
        20));
    EXPECT_EQ(KOTRIL_GameData::Instance()->prevPage, "MainMenu");
    // The first-run tutorial comes with the loading overlay's end.
    ASSERT_TRUE(driver->RunUntil([] { return !Shop()->_loadingClosed; }, 10));
    ASSERT_TRUE(TapUntil([] { return !GameObject::FindWithTag("Tutorial") && !Shop()->_tutorial; }, 60 * 30));
    // Read once the tutorial is gone and before buying, so the price is the only difference
    // expected later.
    const int coins = KOTRIL_BazarUserMonay::_coins;
    // Without enough coins for the first offer the purchase below could not go through.
    ASSERT_GE(coins, Shop()->ItemAt(0)->_bazarInfo._price);
    const int price = Shop()->ItemAt(0)->_bazarInfo._price;

    Tap(Shop()->RowOf(0)->Find("BazarInfo/ButtonBuy"));
    ASSERT_NE(Shop()->_messageBox.Get(), nullptr);
    Tap(Shop()->_messageBox->Find("OK"));
    // The first OK only opens a second box, held by the question; the OK in that one confirms the
    // purchase.
    auto* question = Shop()->_messageBox->GetComponent<KOTRIL_FormDoubleMessageBox>();
    ASSERT_NE(question, nullptr);
    Tap(question->MessageBox()->GetGameObject()->Find("OK"));
    ASSERT_TRUE(driver->RunUntil([] { return Shop()->_messageBox && Shop()->_messageBox->Find("OK"); }, 5));
    driver->Step(30);
    Tap(Shop()->_messageBox->Find("OK"));
    // Card and payment are checked together: one card more, and the stored coins down by exactly
    // the price.
    EXPECT_EQ(HallSupport::StoredCards(), cards + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), coins - price);

    Tap(driver->Find("Bazar/Frame/Back"));
    ASSERT_TRUE(driver->RunUntil([] { return SceneManager::CurrentScene() == "MainMenu" && Hall(); }, 10));
    // The game data outlives the scene change and still tells the hall where the player came from.
    EXPECT_TRUE(KOTRIL_GameData::Instance()->FromMainMenuDeck());
}

}  // namespace
