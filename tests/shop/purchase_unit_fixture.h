#pragma once
// A purchase as one unit, against a game server that keeps a real balance and deck (FakeEconomy) and on
// stored preferences kept on disk, so that a kill can be played: the store is closed without what was not
// committed, the engine is thrown away, and the game starts again on the same file, with the platform's
// coin store still holding what it left pending.
//
//   Open(true);  StartBuying(Goods::kCard);  Settle();  ExpectUnit(Goods::kCard, true);
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/time.h"
#include "platform/services/store.h"
#include "shop/bazar.h"
#include "shop/pieces/purchase_keeper.h"
#include "shop/pieces/purchase_record.h"
#include "shop_fixture.h"
#include "shop_replies.h"
#include "support/fake_economy.h"
#include "support/temp_dir.h"

enum class Goods { kCard, kPack, kBag };

inline const char* GoodsName(Goods goods) {
    return goods == Goods::kCard ? "card" : goods == Goods::kPack ? "pack" : "bag";
}
inline void PrintTo(Goods goods, std::ostream* os) {
    *os << GoodsName(goods);
}

class PurchaseUnitFixture : public ShopFixture {
protected:
    static constexpr int kCoins = 1000;
    static constexpr int kBagCoins = 500;
    static constexpr int kDeck = 3;

    void SetUp() override {
        ShopFixture::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite"));
        for (const char* key : {"_tutorial4", "_deckmessage", "_tutorial4slots", "_tutorial3"})
            PlayerPrefs::SetInt(key, 1);
        PlayerPrefs::SetString("user_deck", StoredDeck(kDeck));
        PlayerPrefs::SetInt("coins", kCoins);
        PlayerPrefs::Save();
        ReplyShop(*server, Script(""), "replies/bazar_units.xml");
        std::vector<std::string> deck;
        for (int i = 1; i <= kDeck; ++i) deck.push_back("@" + std::to_string(i) + kWolf);
        economy = std::make_unique<FakeEconomy>(*server, Script(""), kCoins, deck);
        economy->Sell(101, "@101" + kBear);
        economy->PackCards({"@1" + kWolf, "@1" + kBear, "@1" + kBoar});
        UseStore(LocalStore::DefaultConfig());
    }
    void TearDown() override {
        driver.reset();
        economy.reset();
        ShopFixture::TearDown();
        Store::SetInstance(nullptr);
        PlayerPrefs::UseMemoryStore();
    }

    void UseStore(LocalStore::Config config) {
        auto store = std::make_unique<LocalStore>(std::move(config));
        local = store.get();
        Store::SetInstance(std::move(store));
    }

    // The shop opened; the purchase's own waits run four times as fast as the frames.
    void OpenShop(bool online) {
        Open(online);
        Time::timeScale = 4;
    }

    // The app dies: nothing more is committed, the engine goes, and the platform's store keeps what it
    // holds pending for the next run.
    void Kill() {
        PlayerPrefs::UseMemoryStore();
        driver.reset();
        shop = nullptr;
        LocalStore::Config config = LocalStore::DefaultConfig();
        config.pending = local->Pending();
        UseStore(config);
        ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite"));
    }

    KOTRIL_BazarController* Shop() const { return KOTRIL_BazarController::Instance().Get(); }

    // Buys one of each: the first animal card and the first pack of the list (yes twice), the small bag
    // from the store.
    void StartBuying(Goods goods) {
        ASSERT_NE(Shop(), nullptr);
        if (goods == Goods::kBag) {
            Shop()->OpenIAP();
            GameObject* window = Shop()->_IAP.Get();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(RunUntil([window] { return !window->Find("Working")->ActiveSelf(); }, 3));
            Tap(window->Find("Bag0/Buy"));
            return;
        }
        TapFilter("All");
        using Grender = KOTRIL_CardProperties::AAcard_Grender;
        int position = -1;
        for (int p = 0; p < Shop()->VisibleCount() && position < 0; ++p) {
            const Grender family = Shop()->ItemAt(p)->_properties->Grender();
            if (goods == Goods::kPack ? family == Grender::kBustine
                                      : family == Grender::kMale || family == Grender::kFemale)
                position = p;
        }
        ASSERT_GE(position, 0);
        const KOTRIL_BazarController::ItemDef* item = Shop()->ItemAt(position);
        price = item->_bazarInfo._price;
        cards = goods == Goods::kPack ? item->_properties->Attack() : 1;
        ASSERT_LE(price, kCoins);
        Tap(BuyButtonOf(position));
        ConfirmTwice();
    }

    // Nothing of a purchase is left to do: the keeper is idle with nothing recorded, and no purchase of the
    // shop is under way. Result boxes are closed as they come.
    bool Settled() const {
        KOTRIL_PurchaseKeeper* keeper = KOTRIL_PurchaseKeeper::Existing();
        const bool kept = keeper && (!keeper->Idle() || !keeper->Entries().empty());
        return !kept && !PlayerPrefs::HasKey(KOTRIL_PurchaseRecord::kKey) &&
               !(Shop() && Shop()->Purchasing());
    }
    bool Settle(float seconds = 60) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (Settled()) return true;
            KOTRIL_BazarController* open = Shop();
            shop = open;
            if (open && open->_messageBox && !BoxText().empty()) TapBoxOK();
            Step(1);
        }
        return Settled();
    }

    // The rule: the price is taken if and only if the goods are the player's; a bag always ends as its coins.
    void ExpectUnit(Goods goods, bool bought) {
        if (goods == Goods::kBag) {
            EXPECT_EQ(economy->Coins(), kCoins + kBagCoins);
            EXPECT_EQ(economy->DeckSize(), kDeck);
            EXPECT_TRUE(local->Pending().empty());
            EXPECT_EQ(local->Consumed().size(), 1u);
        } else {
            EXPECT_EQ(economy->Coins(), bought ? kCoins - price : kCoins);
            EXPECT_EQ(economy->DeckSize(), bought ? kDeck + cards : kDeck);
        }
        EXPECT_FALSE(PlayerPrefs::HasKey(KOTRIL_PurchaseRecord::kKey));
        // Online the client's stored deck and balance are not the player's: they stay as they were.
        EXPECT_EQ(StoredCardCount(), kDeck);
        EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), kCoins);
    }
    // Offline the stored deck and balance are the player's.
    void ExpectStoredUnit(bool bought) {
        EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), bought ? kCoins - price : kCoins);
        EXPECT_EQ(StoredCardCount(), bought ? kDeck + cards : kDeck);
    }

    static inline const std::string kBear = "@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1";
    static inline const std::string kWolf = "@f@4502@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1";
    static inline const std::string kBoar = "@m@4513@l@boar@bg_land@14@12@1@1@1.2@1.5@24@20@0@0@0@1";

    int price = 0;  // of the card or pack bought
    int cards = 0;  // that it brings
    ScopedTempDir _dir{"purchase-unit"};
    std::unique_ptr<FakeEconomy> economy;
    LocalStore* local = nullptr;
};
