// A dungeon prize asked for online against a server that keeps a real deck (FakeEconomy), on stored
// preferences kept on disk: whatever becomes of the request (answered, its answer lost, garbled or failed,
// the request itself failed) and wherever the game is killed, the prize card reaches the server's deck
// exactly once, and neither the board's prize due nor the purchase record is left behind.
#include <memory>
#include <string>
#include <vector>

#include "dungeon/dungeon_menu.h"
#include "dungeon/dungeon_win_special_card_game.h"
#include "server/server_fixture.h"
#include "shop/pieces/purchase_keeper.h"
#include "shop/pieces/purchase_record.h"
#include "support/fake_economy.h"
#include "support/temp_dir.h"

namespace {

using Game = KOTRIL_DungeonWinSpecialCardGame;
using Menu = KOTRIL_DungeonMenu;
using Fault = FakeEconomy::Fault;

constexpr int kPlayer = 7;
constexpr int kDeck = 3;
const std::string kWolf = "@f@4502@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1";
const std::string kPrize = "@903@s@4532@all2@sp_all@bg_special@2@2@1@1@1@1@0@0@0@0@0@1";

class PrizeReply : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite"));
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
        std::vector<std::string> deck;
        for (int i = 1; i <= kDeck; ++i) deck.push_back("@" + std::to_string(i) + kWolf);
        economy = std::make_unique<FakeEconomy>(*server, "/qv/scripts/", 100, deck);
        economy->PrizeCard(kPrize);
        LogOn(kPlayer);
        // The board's side: a finished mission's prize stored as due.
        Menu::StorePrizeDue({DungeonMissionType::kEasy, DungeonMissionMode::kKillThemAll, 12});
    }
    void TearDown() override {
        driver.reset();
        economy.reset();
        ServerFixture::TearDown();
        PlayerPrefs::UseMemoryStore();
    }

    // What the board does with a prize due: its pop-up, whose prize given gives the due up.
    void Award() {
        GameObject* g = Instantiate(Game::Popup());
        auto* popup = g->GetComponent<Game>();
        popup->_isDungeonEasy = true;
        popup->OnPrizeGiven.Add(g, this, [](SpecialCardInsideTreasure) { Menu::ClearPrizeDue(); });
    }
    // The game dies with what was not committed; started again, the player logs on, a screen with a coin
    // counter resumes the purchase record and the board pays a prize still due.
    void Kill() {
        PlayerPrefs::UseMemoryStore();
        driver.reset();
        ClassEvents::ResetAll();
        KOTRIL_GameData::ResetForTests();
        ASSERT_TRUE(PlayerPrefs::Open(_dir / "prefs.sqlite"));
        StartRun();
        LogOn(kPlayer);
        KOTRIL_PurchaseKeeper::Resume();
        if (Menu::LoadPrizeDue()) Award();
    }
    static bool Settled() {
        const KOTRIL_PurchaseKeeper* keeper = KOTRIL_PurchaseKeeper::Existing();
        return (!keeper || (keeper->Idle() && keeper->Entries().empty())) &&
               !PlayerPrefs::HasKey(KOTRIL_PurchaseRecord::kKey) && !Menu::LoadPrizeDue();
    }

    ScopedTempDir _dir{"dungeon-prize-reply"};
    std::unique_ptr<FakeEconomy> economy;
};

TEST_F(PrizeReply, ThePrizeCardReachesTheServersDeckOnceWhateverBecomesOfItsRequest) {
    enum class KillAt { kNone, kWhileTheDeckIsRead, kWhileThePrizeIsAsked };
    struct Case {
        const char* name;
        Fault fault;  // met by the first prize request
        KillAt kill;
        int asks;  // prize requests in all
    };
    const Case cases[] = {
        {"answered", Fault::kNone, KillAt::kNone, 1},
        {"answer lost", Fault::kLostReply, KillAt::kNone, 1},
        {"answer garbled", Fault::kGarbledReply, KillAt::kNone, 1},
        {"answer failed", Fault::kFailedReply, KillAt::kNone, 1},
        {"request failed", Fault::kFailed, KillAt::kNone, 2},
        {"connection cut", Fault::kCut, KillAt::kNone, 2},
        {"killed before asking", Fault::kNone, KillAt::kWhileTheDeckIsRead, 1},
        {"killed while asking, given", Fault::kNone, KillAt::kWhileThePrizeIsAsked, 1},
        {"killed while asking, not given", Fault::kFailed, KillAt::kWhileThePrizeIsAsked, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        economy->Inject("deck_special.php", c.fault);
        if (c.kill == KillAt::kWhileTheDeckIsRead) economy->Hold("deck.php");
        if (c.kill == KillAt::kWhileThePrizeIsAsked) economy->Hold("deck_special.php");
        Award();
        if (c.kill != KillAt::kNone) {
            ASSERT_TRUE(RunUntil([&] { return economy->Holding(); }, 60 * 10));
            Kill();
            economy->Release();
        }
        ASSERT_TRUE(RunUntil(Settled, 60 * 30)) << economy->DeckSize();
        // Past a retry of the record, so that a second grant would have come.
        Settle(60 * 6);
        EXPECT_EQ(economy->DeckSize(), kDeck + 1);
        EXPECT_EQ(economy->Requests("deck_special.php"), c.asks);
        EXPECT_TRUE(Settled());
    }
}

}  // namespace
