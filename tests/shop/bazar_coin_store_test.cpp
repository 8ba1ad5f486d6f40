// The coin store opened from the shop: a bag bought there is credited through the shop's coin counter,
// and the shop's own balance follows, so the coins can be spent at once.
#include <gtest/gtest.h>

#include "core/gui.h"
#include "platform/services/store.h"
#include "shop/add_coins_popup.h"
#include "shop/purchaser.h"
#include "shop_fixture.h"
#include "shop_replies.h"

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
    // Closing the window, which the shop destroys, leaves the credit to the counter's popup.
    shop->_IAP->GetComponent<KOTRIL_Purchaser>()->Close();
    Step(2);
    EXPECT_EQ(shop->_IAP.Get(), nullptr);
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, 1000);
    ASSERT_TRUE(RunUntil([] { return KOTRIL_BazarUserMonay::_coins == 1500; }, 4));
    EXPECT_TRUE(KOTRIL_BazarUserMonay::WeCanBuyIt(1500));
    EXPECT_EQ(server->RequestsTo(Script("add_coins.php")).size(), 1u);
    EXPECT_TRUE(
        KOTRIL_Gui::Instance()->GetGameObject()->GetComponentsInChildren<KOTRIL_AddCoinsPopup>().empty());
}

}  // namespace
