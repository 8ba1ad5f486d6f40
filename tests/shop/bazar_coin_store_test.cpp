// The coin store opened from the shop: a bag bought there is credited once, its popup counts the shop's
// coin counter up, and the shop's own balance follows, so the coins can be spent at once.
#include <gtest/gtest.h>

#include "core/gui.h"
#include "platform/services/store.h"
#include "shop/pieces/add_coins_popup.h"
#include "shop/pieces/purchaser.h"
#include "shop_fixture.h"
#include "shop_replies.h"
#include "support/fake_economy.h"

namespace {

class BazarCoinStore : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        Store::SetInstance(std::make_unique<LocalStore>());
    }
    void TearDown() override {
        Store::SetInstance(nullptr);
        ShopFixture::TearDown();
    }
};

TEST_F(BazarCoinStore, ABagBoughtInTheShopCanBeSpentThere) {
    ReplyShop(*server, Script(""));
    Open(true);
    ASSERT_TRUE(RunUntil([] { return KOTRIL_BazarUserMonay::_coins == 1000; }, 3));
    shop->OpenIAP();
    GameObject* window = shop->_IAP.Get();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunUntil([window] { return !window->Find("Working")->ActiveSelf(); }, 2));
    // The server holds the bag's coins once it has been told of them.
    server->Reply(Script("get_coins.php"), "1500", "text/plain");
    Tap(window->Find("Bag0/Buy"));
    ASSERT_TRUE(RunUntil([this] { return !server->RequestsTo(Script("add_coins.php")).empty(); }, 3));
    const auto add = server->RequestsTo(Script("add_coins.php"));
    ASSERT_EQ(add.size(), 1u);
    EXPECT_EQ(add[0].Field("user_id"), "7");
    EXPECT_EQ(add[0].Field("coins"), "500");
    // The coins are credited as the store answers: closing the window, which the shop destroys, cuts
    // nothing short, and the shop's balance follows the credit.
    shop->_IAP->GetComponent<KOTRIL_Purchaser>()->Close();
    Step(2);
    EXPECT_EQ(shop->_IAP.Get(), nullptr);
    ASSERT_TRUE(RunUntil([] { return KOTRIL_BazarUserMonay::_coins == 1500; }, 4));
    EXPECT_TRUE(KOTRIL_BazarUserMonay::WeCanBuyIt(1500));
    // The counter's popup only counts up: no second credit.
    ASSERT_TRUE(RunUntil(
        [] {
            return KOTRIL_Gui::Instance()
                ->GetGameObject()
                ->GetComponentsInChildren<KOTRIL_AddCoinsPopup>()
                .empty();
        },
        5));
    EXPECT_EQ(server->RequestsTo(Script("add_coins.php")).size(), 1u);
}

// The store windows shown, by tag.
int ShownStores() {
    int n = 0;
    for (GameObject* root : GameObject::Roots())
        root->Visit([&n](GameObject* g) {
            n += g->ActiveInHierarchy() && g->CompareTag("IAP");
            return true;
        });
    return n;
}

// With the not-enough-coins box open the counter's "+" opens nothing; the box's OK opens one window, and
// a bag bought there is credited once. A window already shown is not doubled by the shop: the screen
// waits for it to close.
TEST_F(BazarCoinStore, OneWindowAtATimeAndOneCreditPerBag) {
    ReplyShop(*server, Script(""));
    FakeEconomy economy(*server, Script(""), 100, {});
    Open(true);
    ASSERT_TRUE(RunUntil([] { return KOTRIL_BazarUserMonay::_coins == 100; }, 3));
    GameObject* plus = driver->Find("Bazar/Gui/COINS/+/Plus");
    ASSERT_NE(plus, nullptr);
    ASSERT_TRUE(plus->ActiveInHierarchy());

    Tap(BuyButtonOf(0));  // 135 coins: one bag short
    ASSERT_EQ(BoxText(), Text(30323));
    Tap(plus);
    EXPECT_EQ(ShownStores(), 0);
    TapBoxOK();
    EXPECT_EQ(ShownStores(), 1);
    GameObject* window = shop->_IAP.Get();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunUntil([window] { return !window->Find("Working")->ActiveSelf(); }, 2));
    Tap(plus);  // under the window
    EXPECT_EQ(ShownStores(), 1);
    Tap(window->Find("Bag0/Buy"));
    ASSERT_TRUE(RunUntil([&economy] { return economy.Coins() == 600; }, 5));
    Step(60 * 4);
    EXPECT_EQ(economy.Coins(), 600);
    EXPECT_EQ(economy.Requests("add_coins.php"), 1);
    window->GetComponent<KOTRIL_Purchaser>()->Close();
    Step(2);
    EXPECT_TRUE(shop->Enabled());

    // The counter's own window is up: the shop opens no second one and takes the screen back when it
    // closes.
    KOTRIL_Gui::Instance()->OpenIAP();
    ASSERT_EQ(ShownStores(), 1);
    shop->OpenIAP();
    EXPECT_EQ(ShownStores(), 1);
    EXPECT_FALSE(shop->Enabled());
    KOTRIL_Gui::Instance()->_iapWindow->GetComponent<KOTRIL_Purchaser>()->Close();
    Step(2);
    EXPECT_EQ(ShownStores(), 0);
    EXPECT_TRUE(shop->Enabled());
}

}  // namespace
