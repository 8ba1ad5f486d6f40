// Buying: the balance check and the store offer, the double confirmation, the single card online and
// offline with its result boxes, the coin removal with its particles and count-down, and the switched-off
// screen throughout.
#include <gtest/gtest.h>

#include "core/gui.h"
#include "platform/engine/time.h"
#include "server/request.h"
#include "shop/pieces/bazar_user_monay.h"
#include "shop/pieces/purchaser.h"
#include "shop_fixture.h"
#include "shop_replies.h"

namespace {

using Shop = KOTRIL_BazarController;

class BazarBuy : public ShopFixture {
protected:
    // Buy button of position 0 (the first new offer), then yes twice; Enabled is off from the press on.
    void BuyFirst() {
        Tap(BuyButtonOf(0));
        EXPECT_FALSE(shop->Enabled());
        ConfirmTwice();
        EXPECT_FALSE(shop->Enabled());
    }
    bool ResultBox() {
        return RunUntil([this] { return !BoxText().empty(); }, 5);
    }
};

TEST_F(BazarBuy, OfflineCardGoesIntoTheStoredDeckAndTheCoinsDropBeforeTheBox) {
    PlayerPrefs::SetInt("coins", 135);  // exactly the price of the bear at 10 % off
    Open(false);
    ASSERT_EQ(shop->ItemAt(0)->_bazarInfo._price, 135);
    BuyFirst();
    ASSERT_TRUE(ResultBox());
    EXPECT_EQ(BoxText(), Text(30322));
    EXPECT_FALSE(shop->Enabled());
    // A notice answers with OK alone: a "No" would close it and leave the screen switched off.
    EXPECT_FALSE(shop->_messageBox->Find("NO")->ActiveSelf());
    EXPECT_TRUE(shop->_messageBox->Find("OK")->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), 0);
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, 0);
    // The stored deck held ids 1 to 3: the smallest free one is 4.
    EXPECT_EQ(StoredCardCount(), 4);
    EXPECT_NE(PlayerPrefs::GetString("user_deck", "").find("id=\"4\""), std::string::npos);
    ASSERT_NE(game->Player()->Deck().GetCardByID(4), nullptr);
    TapBoxOK();
    EXPECT_TRUE(shop->Enabled());
}

TEST_F(BazarBuy, OneCoinShortOffersTheStoreWhoseCloseGivesTheScreenBack) {
    PlayerPrefs::SetInt("coins", 134);
    Open(false);
    Tap(BuyButtonOf(0));
    EXPECT_EQ(BoxText(), Text(30323));
    EXPECT_FALSE(shop->Enabled());
    EXPECT_EQ(shop->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_skin->sortingOrder, 100);
    TapBoxOK();
    ASSERT_NE(shop->_IAP.Get(), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("IAP") != nullptr, true);
    EXPECT_FALSE(shop->Enabled());
    // The filters wait while the store is open.
    TapFilter("All");
    EXPECT_EQ(shop->_filter, Shop::kByNew);
    shop->_IAP->GetComponent<KOTRIL_Purchaser>()->Close();
    Step(2);
    EXPECT_EQ(shop->_IAP.Get(), nullptr);
    EXPECT_TRUE(shop->Enabled());
    EXPECT_EQ(StoredCardCount(), 3);

    // The box's own close button gives the screen back at once.
    Tap(BuyButtonOf(0));
    ASSERT_EQ(BoxText(), Text(30323));
    Tap(shop->_messageBox->Find("Chiudi"));
    EXPECT_EQ(shop->_messageBox.Get(), nullptr);
    EXPECT_EQ(shop->_IAP.Get(), nullptr);
    EXPECT_TRUE(shop->Enabled());
}

TEST_F(BazarBuy, NoOnTheQuestionGivesTheScreenBackWithoutBuying) {
    Open(false);
    Tap(BuyButtonOf(0));
    ASSERT_NE(shop->_messageBox.Get(), nullptr);
    Tap(shop->_messageBox->Find("NO"));
    Step(2);
    EXPECT_EQ(shop->_messageBox.Get(), nullptr);
    EXPECT_FALSE(shop->_currentCardToBuy.has_value());
    EXPECT_TRUE(shop->Enabled());
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 1000);
    EXPECT_EQ(StoredCardCount(), 3);
}

TEST_F(BazarBuy, OnlinePurchaseSendsItsFieldsAndThenTakesThePrice) {
    ReplyShop(*server, Script(""));
    Open(true);
    ASSERT_EQ(KOTRIL_BazarUserMonay::_coins, 1000);
    BuyFirst();
    ASSERT_TRUE(ResultBox());
    EXPECT_EQ(BoxText(), Text(30322));
    const auto buys = server->RequestsTo(Script("bazar_buy_card.php"));
    ASSERT_EQ(buys.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [name, value] : buys[0].form) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"version", "user_id", "id_card", "exp"}));
    EXPECT_EQ(buys[0].Field("version"), KOTRIL_Request::VersionText());
    EXPECT_EQ(buys[0].Field("user_id"), "7");
    EXPECT_EQ(buys[0].Field("id_card"), "101");
    EXPECT_EQ(buys[0].Field("exp"), "1");
    const auto removals = server->RequestsTo(Script("remove_coins.php"));
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].Field("user_id"), "7");
    EXPECT_EQ(removals[0].Field("coins"), "135");
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, 865);
    EXPECT_TRUE(RunUntil([this] { return shop->_userMoney->ParticlesSent() == 135 / 6; }, 3));
    // Online the client adds nothing to the stored deck.
    EXPECT_EQ(StoredCardCount(), 3);
}

TEST_F(BazarBuy, RefusalsAndTransportErrorsTakeNoCoins) {
    struct Case {
        const char* reply;  // null: the server fails
        int text;
        bool paid;
    } cases[] = {
        {"<result><error id=\"-1\"/></result>", 30328, false},
        {"not xml <", 30328, false},
        {nullptr, 30321, false},
        {"<result/>", 30322, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "transport error");
        server->ClearRequests();
        ReplyShop(*server, Script(""));
        if (c.reply)
            server->Reply(Script("bazar_buy_card.php"), c.reply);
        else
            server->Drop(Script("bazar_buy_card.php"));
        Open(true);
        BuyFirst();
        ASSERT_TRUE(ResultBox());
        EXPECT_EQ(BoxText(), Text(c.text));
        EXPECT_EQ(server->RequestsTo(Script("remove_coins.php")).size(), c.paid ? 1u : 0u);
        EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, c.paid ? 865 : 1000);
        TapBoxOK();
        EXPECT_TRUE(shop->Enabled());
    }
}

TEST_F(BazarBuy, DisabledControllerStopsItsRoutinesAndStillStartsThePurchase) {
    server->ReplyFile(Script("bazar_get_cards.php"), "replies/bazar_get_cards.xml");
    Open(true, false);
    Step(2);  // the load has started and waits its first second
    // Off during the first second: the catalogue load is stopped before its request.
    shop->Enabled(false);
    Step(120);
    EXPECT_TRUE(server->RequestsTo(Script("bazar_get_cards.php")).empty());
    // A routine started while off runs to its end.
    bool ran = false;
    auto probe = [](bool* flag) -> Routine {
        co_await WaitForSeconds(0.1f);
        *flag = true;
    };
    EXPECT_TRUE(shop->StartRoutine(probe(&ran)).IsRunning());
    Step(10);
    EXPECT_TRUE(ran);
}

TEST(BazarUserMonay, ParticlesAndCountDown) {
    const std::pair<int, int> particles[] = {{1234, 41}, {1000, 33}, {999, 49}, {500, 25}, {100, 16},
                                             {99, 12},   {50, 6},    {49, 7},   {25, 3},   {24, 12},
                                             {10, 5},    {9, 9},     {1, 1},    {0, 0},    {-5, 0}};
    for (auto [coins, n] : particles) EXPECT_EQ(KOTRIL_BazarUserMonay::ParticlesFor(coins), n) << coins;

    PlayerPrefs::UseMemoryStore();
    KOTRIL_GameData::OFFLINE = true;
    HeadlessDriver driver;
    auto* widget = GameObject::Create("Money")->AddComponent<KOTRIL_BazarUserMonay>();
    widget->_particle = Template("Coin", [](GameObject* parent) {
        GameObject* coin = GameObject::Create("Coin", parent);
        coin->AddComponent<KOTRIL_GuiParticle>();
        return coin;
    });
    PlayerPrefs::SetInt("coins", 2000);
    driver.Step(2);
    ASSERT_EQ(KOTRIL_BazarUserMonay::_coins, 2000);
    widget->StartRoutine(widget->Remove(1234, true, {3, -2, 0}));
    driver.Step(1);  // to the end of the first frame
    int frames = 0;
    while (KOTRIL_BazarUserMonay::_coins > 766 && frames < 100) {
        driver.Step(1);
        ++frames;
    }
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, 766);
    EXPECT_EQ(frames, 19 - 1);  // the first step came with the first frame
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 766);
    driver.RunFor(3);
    EXPECT_EQ(widget->ParticlesSent(), 41);
    KOTRIL_GameData::OFFLINE = false;
    KOTRIL_BazarUserMonay::_coins = 0;
}

}  // namespace
