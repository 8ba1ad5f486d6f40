// Every purchase is one unit: the coins go down if and only if what was bought is the player's, stored
// where the game reads it (the stored deck offline, the server's deck online), and a coin bag bought in the
// store always ends as coins. Whatever comes in between, a failed, lost or garbled reply to any of the
// purchase's requests, a kill while one is out, Back or the back key, completes the purchase or undoes it,
// and nothing is paid or credited twice. Each case below is one purchase of a card, a pack or a bag.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "purchase_unit_fixture.h"

namespace {

using Fault = FakeEconomy::Fault;

// The requests of each purchase, in the order it sends them when nothing goes wrong: the deck read that
// later tells what came, the balance read that later tells what was taken, and the purchase's own.
std::vector<std::string> Requests(Goods goods) {
    switch (goods) {
        case Goods::kCard:
            return {"deck.php", "bazar_buy_card.php", "get_coins.php", "remove_coins.php"};
        case Goods::kPack:
            return {"deck.php", "get_coins.php", "remove_coins.php", "deck_bazar.php"};
        case Goods::kBag:
            break;
    }
    return {"get_coins.php", "add_coins.php"};
}

// What a purchase ends as when `script` met a fault or a kill, and the server did its part or not. A card
// is granted first: it is bought once the grant reached the server, and its price is taken however long
// that takes. A pack is paid first: after a fault it goes on once its price was taken, and is bought if
// its cards then reached the server; after a kill the next run gives back a price taken for cards never
// asked for. Nothing is asked without the deck read, and a pack whose balance was not read is called off.
bool Bought(Goods goods, const std::string& script, bool done, bool killed) {
    if (script == "deck.php") return false;
    if (goods == Goods::kCard) return script != "bazar_buy_card.php" || done;
    if (goods == Goods::kPack)
        return done && (script == "deck_bazar.php" || (!killed && script == "remove_coins.php"));
    return true;
}

struct FaultCase {
    Goods goods;
    std::string script;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << GoodsName(c.goods) << " " << c.script << " " << FakeEconomy::Name(c.fault);
}

std::vector<FaultCase> FaultCases() {
    std::vector<FaultCase> cases;
    for (Goods goods : {Goods::kCard, Goods::kPack, Goods::kBag})
        for (const std::string& script : Requests(goods))
            for (Fault fault : {Fault::kFailed, Fault::kCut, Fault::kLostReply, Fault::kGarbledReply,
                                Fault::kFailedReply, Fault::kRefused})
                cases.push_back({goods, script, fault});
    return cases;
}

std::string CaseName(Goods goods, const std::string& script, const std::string& what) {
    std::string name = std::string(GoodsName(goods)) + "_" + script.substr(0, script.find('.')) + "_" + what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class PurchaseFaults : public PurchaseUnitFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PurchaseFaults, EndsPaidWithTheGoodsOrUnpaidWithout) {
    const FaultCase& c = GetParam();
    OpenShop(true);
    economy->Inject(c.script, c.fault);
    StartBuying(c.goods);
    ASSERT_TRUE(Settle()) << "the purchase record still holds "
                          << KOTRIL_PurchaseRecord::Write(KOTRIL_PurchaseKeeper::Existing()->Entries());
    ExpectUnit(c.goods, Bought(c.goods, c.script, FakeEconomy::Applies(c.fault), false));
    // The balance shown is the server's.
    Step(30);
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, economy->Coins());
}

INSTANTIATE_TEST_SUITE_P(EachRequest, PurchaseFaults, ::testing::ValuesIn(FaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return CaseName(info.param.goods, info.param.script,
                                             FakeEconomy::Name(info.param.fault));
                         });

struct KillCase {
    Goods goods;
    std::string script;
    bool done;  // the held request reached the server, which did its part
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << GoodsName(c.goods) << " killed during " << c.script << (c.done ? ", done" : ", not done");
}

std::vector<KillCase> KillCases() {
    std::vector<KillCase> cases;
    for (Goods goods : {Goods::kCard, Goods::kPack, Goods::kBag})
        for (const std::string& script : Requests(goods)) {
            cases.push_back({goods, script, true});
            if (script != "deck.php" && script != "get_coins.php") cases.push_back({goods, script, false});
        }
    return cases;
}

class PurchaseKills : public PurchaseUnitFixture, public ::testing::WithParamInterface<KillCase> {};

// Killed while a request is out; the next run, once the player is logged on, completes or undoes it.
TEST_P(PurchaseKills, TheNextRunSettlesWhatTheKillCut) {
    const KillCase& c = GetParam();
    OpenShop(true);
    economy->Hold(c.script);
    StartBuying(c.goods);
    ASSERT_TRUE(RunUntil([this] { return economy->Holding(); }, 10));
    // A bag stays pending in the store until its coins are confirmed.
    if (c.goods == Goods::kBag) {
        EXPECT_EQ(local->Pending().size(), 1u);
        EXPECT_TRUE(local->Consumed().empty());
    }
    Kill();
    if (!c.done) economy->Inject(c.script, Fault::kCut);
    economy->Release();

    OpenShop(true);
    if (c.goods == Goods::kBag) {
        // The store offers the bag again to a new window: the record's credit stands for it.
        Shop()->OpenIAP();
        ASSERT_TRUE(RunUntil([this] { return local->IsInitialized(); }, 3));
    }
    ASSERT_TRUE(Settle());
    ExpectUnit(c.goods, Bought(c.goods, c.script, c.done, true));
}

INSTANTIATE_TEST_SUITE_P(EachRequest, PurchaseKills, ::testing::ValuesIn(KillCases()),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return CaseName(info.param.goods, info.param.script,
                                             info.param.done ? "done" : "not_done");
                         });

struct BackCase {
    Goods goods;
    std::string script;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << GoodsName(c.goods) << " Back during " << c.script;
}

std::vector<BackCase> BackCases() {
    std::vector<BackCase> cases;
    for (Goods goods : {Goods::kCard, Goods::kPack, Goods::kBag})
        for (const std::string& script : Requests(goods)) cases.push_back({goods, script});
    return cases;
}

class PurchaseBack : public PurchaseUnitFixture, public ::testing::WithParamInterface<BackCase> {
protected:
    // The frame's Back button, its handler and the back key, all at once.
    void PressBack() {
        if (GameObject* back = driver->Find("Bazar/Frame/Back")) Tap(back);
        if (GameObject* frame = driver->Find("Bazar/Frame"))
            if (auto* bazar = frame->GetComponent<KOTRIL_Bazar>()) bazar->OnPressBackButton();
        driver->Back();
        Step(1);
    }
};

// Once the last "yes" is given, Back waits until the purchase has ended; a bag's coins come whether the
// player stays or not.
TEST_P(PurchaseBack, BackWaitsForTheUnitAndThenLeaves) {
    const BackCase& c = GetParam();
    OpenShop(true);
    economy->Hold(c.script);
    StartBuying(c.goods);
    ASSERT_TRUE(RunUntil([this] { return economy->Holding(); }, 10));
    PressBack();
    Step(90);
    if (c.goods == Goods::kBag) {
        EXPECT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenu"; }, 5));
    } else {
        EXPECT_EQ(SceneManager::CurrentScene(), "ShopTest");
        ASSERT_NE(Shop(), nullptr);
        EXPECT_TRUE(Shop()->Purchasing());
    }
    economy->Release();
    for (int i = 0; i < 20 && Shop() && Shop()->Purchasing(); ++i) {
        // Back again at every second of what is left: the opening's cards, the result box.
        PressBack();
        EXPECT_EQ(SceneManager::CurrentScene(), "ShopTest");
        Step(60);
        if (Shop() && !BoxText().empty()) TapBoxOK();
    }
    ASSERT_TRUE(Settle());
    ExpectUnit(c.goods, true);
    if (c.goods != Goods::kBag) {
        PressBack();
        EXPECT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenu"; }, 5));
    }
}

INSTANTIATE_TEST_SUITE_P(EachRequest, PurchaseBack, ::testing::ValuesIn(BackCases()),
                         [](const ::testing::TestParamInfo<BackCase>& info) {
                             return CaseName(info.param.goods, info.param.script, "held");
                         });

// Offline the goods and the price go into the stored preferences in one commit: a kill at any frame after
// the last "yes" finds both or neither, and the next run shows the stored balance.
class OfflinePurchaseKills : public PurchaseUnitFixture, public ::testing::WithParamInterface<Goods> {};

TEST_P(OfflinePurchaseKills, AKillAtAnyFrameFindsBothOrNeither) {
    const Goods goods = GetParam();
    for (int frames : {0, 1, 2, 3, 10, 60, 200, 600}) {
        SCOPED_TRACE(frames);
        OpenShop(false);
        StartBuying(goods);
        Step(frames);
        // A bag is paid once the store has answered the purchase, which it then holds complete.
        const bool paid = !local->Consumed().empty();
        Kill();
        if (goods == Goods::kBag) {
            EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), paid ? kCoins + kBagCoins : kCoins);
            EXPECT_TRUE(local->Pending().empty());
        } else {
            ExpectStoredUnit(PlayerPrefs::GetInt("coins", 0) != kCoins);
            // Once the last "yes" is given the purchase is stored: a kill can only come after it.
            EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), kCoins - price);
        }
        OpenShop(false);
        EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, PlayerPrefs::GetInt("coins", 0));
        // The next purchase starts from what the last one found.
        PlayerPrefs::SetString("user_deck", StoredDeck(kDeck));
        PlayerPrefs::SetInt("coins", kCoins);
        PlayerPrefs::Save();
        UseStore(LocalStore::DefaultConfig());
    }
}

INSTANTIATE_TEST_SUITE_P(Goods, OfflinePurchaseKills,
                         ::testing::Values(Goods::kCard, Goods::kPack, Goods::kBag),
                         [](const ::testing::TestParamInfo<Goods>& info) { return GoodsName(info.param); });

// What a purchase cut short left behind is settled by the next screen with a coin counter once a player is
// logged on, the shop or not: here the hall's counter alone, with a bag's credit left unconfirmed.
TEST_F(PurchaseKills, AnyScreenWithACounterSettlesWhatWasLeft) {
    KOTRIL_PurchaseRecord::Entry bag;
    bag.id = 3;
    bag.player = 7;
    bag.coins = kBagCoins;
    bag.product = "bag.coins.small";
    bag.before = kCoins;
    bag.sent = true;  // the credit was out when the app died, and never reached the server
    KOTRIL_PurchaseRecord::Store({bag});
    LocalStore::Config config = LocalStore::DefaultConfig();
    config.pending = {config.catalogue["bag.coins.small"]};
    UseStore(config);
    KOTRIL_GameData::OFFLINE = false;
    driver = std::make_unique<HeadlessDriver>();
    auto* data = GameObject::Create("GameData")->AddComponent<KOTRIL_GameData>();
    auto player = std::make_shared<KOTRIL_ServerProtocol::PLAYER>();
    player->_avatar = std::make_shared<KOTRIL_ServerProtocol::AVATAR>();
    player->_avatar->_id = 7;
    data->Player()->Properties(player);
    Instantiate(ScreenTemplates::CoinCounter());
    ASSERT_TRUE(RunUntil([this] { return economy->Coins() == kCoins + kBagCoins && Settled(); }, 10));
    Step(60 * 6);
    ExpectUnit(Goods::kBag, true);
}

}  // namespace
