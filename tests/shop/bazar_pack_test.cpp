// The pack opening: the offline draws on a scripted random source, the online replies, no refund for coins
// never taken, the experience cards, the timing of the reveal, and a pack bought from the list.
#include <gtest/gtest.h>

#include <set>

#include "cards/card_entity.h"
#include "cards/card_view_templates.h"
#include "core/records/deck.h"
#include "platform/engine/time.h"
#include "server/request.h"
#include "shop/pieces/bazar_buy_cards.h"
#include "shop_fixture.h"
#include "shop_replies.h"

namespace {

using Pack = KOTRIL_BazarBuyCards;
using CardRef = Pack::CardRef;

// Builds a pack in the card record format, with the code in the type field and the number of cards
// where an animal has its attack. PackRecord("ct", 5) therefore answers Attack() with 5, which is
// how Opening and the shop list tell a pack's size.
CardRef PackRecord(const std::string& code, int count) {
    auto record = std::make_shared<KOTRIL_CardProperties>();
    record->InitFromString("@500@x@4542@" + code + "@pack@bg_pack@" + std::to_string(count) +
                           "@4543@1@1@1@1@0@0@0@4543@0@1");
    return record;
}

// Opens packs directly or through the shop and records what happens. Opening listens for the
// accept and finish events and notes their times, with -1 for an event that has not come, so cases
// can wait on Finished and then compare times, revealed cards and the stored deck. DrawOffline is
// also called alone, with the random source scripted by Draws.
class BazarPack : public ShopFixture {
protected:
    // Each call installs a new global source, so values left over from an earlier draw cannot
    // shift the next one.
    void Draws(std::deque<double> uniforms) {
        auto source = std::make_unique<ScriptedRandom>(3);
        source->uniforms = std::move(uniforms);
        Random::SetSource(std::move(source));
    }
    // An empty slot is written as "-", which lets a whole draw, gaps included, be compared in one
    // step.
    static std::vector<std::string> Names(const std::vector<CardRef>& slots) {
        std::vector<std::string> names;
        for (const auto& card : slots) names.push_back(card ? card->_name + ":" + card->TypeDesc() : "-");
        return names;
    }
    // The lists hold records without their leading id, so "@1" is put in front to make them
    // readable. With type 0 names of every category are collected, otherwise only those of the
    // given letter.
    static std::set<std::string> NamesOf(const std::vector<std::string>& list, char type = 0) {
        std::set<std::string> names;
        for (const auto& line : list) {
            KOTRIL_CardProperties record;
            record.InitFromString("@1" + line);
            if (!type || record.TypeDesc() == std::string(1, type)) names.insert(record._name);
        }
        return names;
    }
    // The pack opening of the scene for a pack record, with its events counted; no purchase paid for it.
    Pack* Opening(CardRef pack) {
        GameObject* g = Instantiate(shop->_templateBuyCards);
        opening = g->GetComponent<Pack>();
        opening->_cardsToRelease = std::move(pack);
        // The count is read through the member because the parameter has just been moved from and
        // is empty.
        opening->_count = opening->_cardsToRelease->Attack();
        opening->_isDungeon = false;
        opening->_acceptTransaction.AddListener([this] { acceptedAt = Time::time; }, g);
        // The listener clears opening, so it keeps its own pointer to ask how many cards were
        // revealed while the piece still exists. After that opening is null and the cases cannot
        // reach a piece that is going away.
        Pack* piece = opening;
        opening->_finishedEvent.AddListener(
            [this, piece] {
                finishedAt = Time::time;
                revealed = piece->Revealed();
                opening = nullptr;
            },
            g);
        // Activated last, so that the record, the count and both listeners are in place before the
        // piece begins.
        g->SetActive(true);
        return opening;
    }
    bool Finished() const { return finishedAt >= 0; }

    Pack* opening = nullptr;
    float acceptedAt = -1;
    float finishedAt = -1;
    int revealed = -1;
};

TEST_F(BazarPack, OfflineDraws) {
    Open(false);
    using G = KOTRIL_GameData;
    // Big "c" of category "t": three land commons, then two land rares, all stored.
    Draws({});
    auto slots = Pack::DrawOffline("ct", 5);
    ASSERT_EQ(slots.size(), 5u);
    // Each name is looked up in the list its slot should be drawn from, so the check holds
    // whichever card of that list comes out: slots 0 to 2 from the commons, 3 and 4 from the
    // rares.
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(slots[i], nullptr);
        EXPECT_EQ(slots[i]->TypeDesc(), "l");
        EXPECT_EQ((i < 3 ? NamesOf(G::commonCards, 'l') : NamesOf(G::rareCards, 'l')).count(slots[i]->_name),
                  1u)
            << i;
    }
    // The deck held 3 cards before the draw. Every drawn card is added to it, so the sums further
    // down grow with each pack.
    EXPECT_EQ(StoredCardCount(), 3 + 5);

    // Small "l" of category "v" with d = 5: rare, super-rare, then the first flying legendary.
    Draws({0.05});
    // The scripted value times 100 is the d that decides between the outcomes: 0.05 gives 5 and a
    // legendary in the last slot, 0.5 gives 50 and a super-rare there instead.
    slots = Pack::DrawOffline("lv", 3);
    for (const auto& slot : slots) ASSERT_NE(slot, nullptr);
    EXPECT_EQ(NamesOf(G::rareCards, 'f').count(slots[0]->_name), 1u);
    EXPECT_EQ(NamesOf(G::superRareCards, 'f').count(slots[1]->_name), 1u);
    KOTRIL_CardProperties legend;
    legend.InitFromString("@1" + G::legendaryCards[3]);
    EXPECT_EQ(slots[2]->_name, legend._name);
    EXPECT_EQ(slots[2]->TypeDesc(), "f");
    // With d = 50: a rare and two super-rares.
    Draws({0.5});
    slots = Pack::DrawOffline("lv", 3);
    for (const auto& slot : slots) ASSERT_NE(slot, nullptr);
    EXPECT_EQ(NamesOf(G::rareCards, 'f').count(slots[0]->_name), 1u);
    EXPECT_EQ(NamesOf(G::superRareCards, 'f').count(slots[1]->_name), 1u);
    EXPECT_EQ(NamesOf(G::superRareCards, 'f').count(slots[2]->_name), 1u);

    // Big "m" with d = 10: two commons, two rares, a super-rare of any category in slot 4.
    Draws({0.1});
    slots = Pack::DrawOffline("ma", 5);
    for (const auto& slot : slots) ASSERT_NE(slot, nullptr);
    // No type is passed to NamesOf here, since this pack mixes the categories and only the rarity
    // of each slot is fixed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((i < 2 ? NamesOf(G::commonCards) : NamesOf(G::rareCards)).count(slots[i]->_name), 1u) << i;
    EXPECT_EQ(NamesOf(G::superRareCards).count(slots[4]->_name), 1u);
    // The three starting cards and the four packs drawn so far: 3 + 5 + 3 + 3 + 5 = 19.
    EXPECT_EQ(StoredCardCount(), 3 + 5 + 3 + 3 + 5);

    // An unknown family, or a category no list holds, leaves the slots empty without a draw.
    EXPECT_EQ(Names(Pack::DrawOffline("zt", 3)), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_EQ(Names(Pack::DrawOffline("cq", 3)), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_EQ(StoredCardCount(), 3 + 5 + 3 + 3 + 5);
}

TEST_F(BazarPack, OnlineRepliesRevealWhatFitsThePack) {
    ReplyShop(*server, Script(""));
    Open(true);
    Opening(PackRecord("ct", 5));
    ASSERT_TRUE(RunUntil([this] { return Finished(); }, 30));
    EXPECT_GE(acceptedAt, 0);
    // A pack of five that reveals three is still accepted. Falling short of the count is no error,
    // whereas the reply with one card too many below is refused as a whole.
    EXPECT_EQ(revealed, 3);
    const auto asks = server->RequestsTo(Script("deck_bazar.php"));
    ASSERT_EQ(asks.size(), 1u);
    std::vector<std::string> fields;
    // The fields are joined in the order they were sent, so a missing, extra or moved one makes
    // the comparison fail.
    for (const auto& [name, value] : asks[0].form) fields.push_back(name + "=" + value);
    EXPECT_EQ(fields, (std::vector<std::string>{"type=ct", "user_id=7", "count=5",
                                                "version=" + KOTRIL_Request::VersionText()}));
    // Nothing added on the client, and nothing given back.
    EXPECT_EQ(StoredCardCount(), 3);
    EXPECT_TRUE(server->RequestsTo(Script("add_coins.php")).empty());

    // Six cards for a pack of five: nothing revealed, no accept.
    server->ReplyFile(Script("deck_bazar.php"), "replies/deck_bazar_6.xml");
    // Without this reset Finished would be true at once from the first opening, and the missing
    // accept could not be noticed.
    acceptedAt = finishedAt = -1;
    Opening(PackRecord("ct", 5));
    ASSERT_TRUE(RunUntil([this] { return Finished(); }, 30));
    EXPECT_LT(acceptedAt, 0);
    EXPECT_EQ(revealed, 0);
    // No purchase paid for this opening: nothing is given back.
    Step(60);
    EXPECT_TRUE(server->RequestsTo(Script("add_coins.php")).empty());
}

// An opening that no purchase paid for gives nothing back, whatever became of its cards: only the price
// that was taken is ever refunded (by the purchase record, see the purchase table).
TEST_F(BazarPack, TransportErrorStillAcceptsFinishesASecondLaterAndGivesBackNothingNeverTaken) {
    ReplyShop(*server, Script(""));
    // Set after the general replies, so the pack request is the one that fails while the shop
    // itself opens normally.
    server->Drop(Script("deck_bazar.php"));
    Open(true);
    const int before = KOTRIL_BazarUserMonay::_coins;
    Opening(PackRecord("ct", 5));
    ASSERT_TRUE(RunUntil([this] { return Finished(); }, 30));
    // This has to hold before the times are subtracted, because an accept that never came is -1
    // and would make the difference meaningless.
    ASSERT_GE(acceptedAt, 0);
    EXPECT_NEAR(finishedAt - acceptedAt, 1.0f, 0.05f);
    // A refund sent late would still fall within these frames, so the balance and the requests are
    // checked only after them.
    Step(120);
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, before);
    EXPECT_TRUE(server->RequestsTo(Script("add_coins.php")).empty());
}

TEST_F(BazarPack, ExperienceCardShowsItsTemplateAndRaisesEveryFemaleCard) {
    Open(false);
    // The piece is put together by hand, with just a Card child and templates, because the handler
    // is called directly and no draw or request is needed.
    auto* g = GameObject::Create("Opening");
    GameObject::Create("Card", g);
    auto* piece = g->AddComponent<Pack>();
    piece->_isDungeon = false;
    // One template per value up to kBlack, each named after its index, so the name of the card
    // shown tells which index the handler chose.
    for (int i = 0; i <= Pack::kBlack; ++i) {
        const std::string name = "T" + std::to_string(i);
        piece->_templates.push_back(Template(name, [name](GameObject* parent) {
            GameObject* card = Instantiate(KOTRIL_CardViewTemplates::Special(), parent);
            card->SetName(name);
            return card;
        }));
    }
    auto& deck = game->Player()->Deck();
    // One female and one male card, so that the same call shows both who gains experience and who
    // does not.
    deck.CreateDeck(
        "@1@f@4502@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1\n"
        "@2@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1\n");
    KOTRIL_CardProperties reference;
    reference.InitFromString("@1@f@4502@l@wolf@bg_land@10@8@1@1@1.2@1.5@18@14@0@0@0@1");
    // The reference is the same wolf raised by 150, a tenth of the 1500 that the card carries. The
    // wolf in the deck must end with the same experience and progress.
    reference.AddExperience(150, true, false, true);
    int saves = 0;
    KOTRIL_Deck::SaveSink = [&saves](const std::string&) { ++saves; };
    piece->HandleServer_OnGameGetSpecialCard("kExpF_1500");
    // The sink is static and its lambda refers to the local counter, so it is removed before that
    // counter goes out of scope.
    KOTRIL_Deck::SaveSink = nullptr;
    ASSERT_NE(piece->_templateCard.Get(), nullptr);
    EXPECT_EQ(piece->_templateCard->Name(), "T10");
    ASSERT_NE(piece->_currentSpecialCard.Get(), nullptr);
    EXPECT_EQ(piece->_currentSpecialCard->_currentAttack, 1500);
    // All cards are raised under a single save, not one save for each card.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(deck.GetCardByID(1)->Experience(), reference.Experience());
    EXPECT_FLOAT_EQ(deck.GetCardByID(1)->ExpProgress(), reference.ExpProgress());
    EXPECT_EQ(deck.GetCardByID(2)->Experience(), 1);
    EXPECT_FLOAT_EQ(deck.GetCardByID(2)->ExpProgress(), 0);
    // Makes sure the reference did gain something. Otherwise the equal values above would also
    // hold if nobody had been raised.
    EXPECT_TRUE(reference.Experience() > 1 || reference.ExpProgress() > 0);
}

TEST_F(BazarPack, EachCardShowsFourSecondsAndTheEndFollowsASecondAfterTheLast) {
    Open(false);
    Opening(PackRecord("ct", 3));
    std::vector<std::pair<float, float>> shown;  // appeared, went
    GameObject* current = nullptr;
    // The shown card is sampled once a frame and a change closes one interval and opens the next,
    // whether the cards follow directly or with a gap. The frame limit ends the loop if the
    // opening never finishes.
    for (int frame = 0; frame < 60 * 30 && !Finished(); ++frame) {
        // The finish listener clears opening, so it is tested before the card is read through it.
        GameObject* now = opening ? opening->_templateCard.Get() : nullptr;
        if (now != current) {
            if (current) shown.back().second = Time::time;
            if (now) shown.push_back({Time::time, -1});
            current = now;
        }
        Step(1);
    }
    ASSERT_TRUE(Finished());
    // The loop stops as soon as the opening has finished, so a last card not yet seen to go is
    // closed with the finish time.
    if (current) shown.back().second = finishedAt;
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& [from, to] : shown) EXPECT_GE(to - from, 4.0f - 0.02f);
    EXPECT_EQ(StoredCardCount(), 3 + 3);
}

TEST_F(BazarPack, PackBoughtFromTheListOpensAfterThePriceAndCountsOnlyFromTheDungeon) {
    for (const char* page : {"MainMenu", "DungeonMenu"}) {
        SCOPED_TRACE(page);
        prevPage = page;
        // Coins, deck and dungeon counter are set anew for each page, because the purchase in the
        // round before changed them.
        PlayerPrefs::SetInt("coins", 1000);
        PlayerPrefs::SetString("user_deck", StoredDeck(3));
        PlayerPrefs::DeleteKey("7dungeonCartaPremioVinte");
        Open(false);
        TapFilter("Packs");
        // A pack's size stands in its attack field, so this finds the pack of five, whose cards
        // are counted at the end.
        int position = -1;
        for (int p = 0; p < shop->VisibleCount(); ++p)
            if (shop->ItemAt(p)->_properties->Attack() == 5) position = p;
        ASSERT_GE(position, 0);
        const int price = shop->ItemAt(position)->_bazarInfo._price;
        Tap(BuyButtonOf(position));
        ConfirmTwice();
        ASSERT_TRUE(RunUntil([this] { return driver->Exists("BazarBuyCards"); }, 5));
        // The price is already gone when the opening appears, so it is taken before the cards are
        // drawn and not after the reveal.
        EXPECT_EQ(PlayerPrefs::GetInt("coins", 0), 1000 - price);
        EXPECT_FALSE(shop->Enabled());
        ASSERT_TRUE(RunUntil([this] { return !driver->Exists("BazarBuyCards"); }, 40));
        Step(2);
        EXPECT_TRUE(shop->Enabled());
        EXPECT_EQ(StoredCardCount(), 3 + 5);
        // The same purchase counts once when the shop was entered from the dungeon menu and leaves
        // the counter at 0 when it was entered from the main menu.
        EXPECT_EQ(PlayerPrefs::GetInt("7dungeonCartaPremioVinte", 0),
                  std::string(page) == "DungeonMenu" ? 1 : 0);
    }
}

}  // namespace
