/*
 * Checks the deck, a list of shared card records built from lines of text, and the ways it is
 * queried, edited, loaded and saved. A save does not reach a server here: it hands its text to the
 * static SaveSink, which the tests point at a local list. Many checks reduce a query to a text of
 * ids, so that content and order are compared at once.
 */
#include "core/records/deck.h"

#include <gtest/gtest.h>

#include "foundation/file.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

namespace {

using CardType = KOTRIL_CardProperties::AAcard_Type;

// A card line with the given id, kind, type code and level.
std::string Line(int id, const char* kind, const char* type, int level) {
    // Already in the form a card writes itself, so saved text can be compared with this line
    // directly. Attack, defence and growth are the same for all cards; tests tell them apart by
    // id, kind, type and level.
    return "@" + std::to_string(id) + "@" + kind + "@1001@" + type + "@pic@bg@5@6@" + std::to_string(level) +
           "@1@1@1@4@4@0@1@1";
}

class Deck : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        KOTRIL_CardProperties::ResetIndexForTests();
    }
    void TearDown() override {
        // The sink is static and outlives the test, while the lambda in it refers to a local list.
        // Left in place, a later save would write to a list that no longer exists.
        KOTRIL_Deck::SaveSink = nullptr;
        Log::SetEcho(true);
    }
    static std::string Ids(const std::vector<KOTRIL_Deck::CardRef>& cards) {
        std::string out;
        for (const auto& c : cards) out += std::to_string(c->ID()) + " ";
        return out;
    }
};

TEST_F(Deck, TextFormSkipsCommentsAndEmptyLinesAndEndsEveryLine) {
    KOTRIL_Deck deck;
    deck.CreateDeck("# starter\n\n" + Line(4, "m", "l", 2) + "\n" + Line(9, "s", "all1", 1));
    ASSERT_EQ(deck.Count(), 2);
    EXPECT_EQ(deck[0]->ID(), 4);
    EXPECT_EQ(deck.ToString(),
              "@4@m@1001@l@pic@bg@5@6@2@1@1@1@4@4@0@1@1\n@9@s@1001@all1@pic@bg@5@6@1@1@1@1@4@4@0@1@1\n");
    EXPECT_EQ(KOTRIL_Deck().ToString(), "");
    // Building a deck again replaces its cards: two before, one now.
    deck.CreateDeck(Line(1, "m", "l", 1));
    EXPECT_EQ(deck.Count(), 1);
    EXPECT_EQ(deck.AddCardFromString("#" + Line(2, "m", "l", 1)), nullptr);
}

TEST_F(Deck, UnreadableLinesNeverReachTheServer) {
    std::vector<std::string> sent;
    KOTRIL_Deck::SaveSink = [&sent](std::string text) { sent.push_back(text); };
    KOTRIL_Deck deck;
    // Three lines, of which the second has a word as its attack and the third a word as its id.
    // Both are dropped on reading and do not spoil the line before them.
    deck.CreateDeck(Line(1, "m", "l", 3) + "\n@2@m@1001@l@pic@bg@strong@6@1@1@1@1@4@4@0@1@1\n" +
                    "@two@m@1001@l@pic@bg@5@6@1@1@1@1@4@4@0@1@1");
    ASSERT_EQ(deck.Count(), 1);
    deck.Save();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Line(1, "m", "l", 3) + "\n");
    EXPECT_EQ(deck.AddCardFromString("@3@m@1001@l@pic@bg@5@6@x@1@1@1@4@4@0@1@1"), nullptr);
}

TEST_F(Deck, SavesChosenCardsInListOrderAndRefusesAnEmptyText) {
    std::vector<std::string> sent;
    KOTRIL_Deck::SaveSink = [&sent](std::string text) { sent.push_back(text); };
    KOTRIL_Deck deck;
    deck.CreateDeck(Line(1, "m", "l", 1) + "\n" + Line(2, "f", "w", 1) + "\n" + Line(3, "s", "l1", 1));
    // The order of the ids decides the order of the lines, and the unknown 99 is skipped.
    deck.Save({3, 99, 1});
    deck.Save({99});
    KOTRIL_Deck().Save();
    // One of three calls got through: an unknown id alone and an empty deck both give an empty
    // text, which is not sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Line(3, "s", "l1", 1) + "\n" + Line(1, "m", "l", 1) + "\n");
}

TEST_F(Deck, FamiliesByType) {
    KOTRIL_Deck deck;
    // Type 0 counts as an animal and the custom type as black.
    deck.CreateDeck(Line(1, "m", "l", 1) + "\n" + Line(2, "s", "w3", 1) + "\n" + Line(3, "b", "bkcs", 1) +
                    "\n" + Line(4, "x", "ct", 1) + "\n" + Line(5, "m", "p", 1) + "\n" +
                    Line(6, "s", "p5", 1));
    // The type is set by hand after reading, so the check does not depend on how an empty type
    // code is read.
    deck.AddCardFromString("@7@m@1001@@pic@bg@5@6@1@1@1@1@4@4@0@1@1@1")->_type = CardType::kNone;
    EXPECT_EQ(Ids(deck.CardsAnimals()), "1 5 7 ");
    EXPECT_EQ(Ids(deck.CardsSpecials()), "2 6 ");
    EXPECT_EQ(Ids(deck.CardsBlack()), "3 4 ");
    EXPECT_EQ(Ids(deck.GetCardsByType(CardType::kSpecial_Power_5_Prehistoric)), "6 ");
    EXPECT_TRUE(deck.IsSpecial(2));
    // IsSpecial is wider than CardsSpecials: it also accepts the black card 3, though not the
    // custom card 4, which CardsBlack lists.
    EXPECT_TRUE(deck.IsSpecial(3));
    EXPECT_FALSE(deck.IsSpecial(4));
    EXPECT_FALSE(deck.IsSpecial(42));
    EXPECT_EQ(deck.Card(5), deck.CardsAnimals()[1]);  // queries share the records
    EXPECT_EQ(deck.GetCardByID(42), nullptr);
}

TEST_F(Deck, SpecialTypesForACategory) {
    auto values = [](CardType t) {
        std::string out;
        for (CardType s : KOTRIL_Deck::CardsSpecials(t)) out += std::to_string(static_cast<int>(s)) + " ";
        return out;
    };
    // Five types belong to the category and the last four are shared. Land has 7, 13, 19, 30, 36
    // and water the same plus 2. A type without a category of its own gets just the shared four,
    // and the order is part of the result.
    EXPECT_EQ(values(CardType::kWater), "9 15 21 32 38 25 28 26 29 ");
    EXPECT_EQ(values(CardType::kLand), "7 13 19 30 36 25 28 26 29 ");
    EXPECT_EQ(values(CardType::kPrehistoric), "12 18 24 35 41 25 28 26 29 ");
    EXPECT_EQ(values(CardType::kBlack_Caos), "25 28 26 29 ");
    EXPECT_EQ(values(CardType::kNone), "25 28 26 29 ");
}

TEST_F(Deck, PlayerStrength) {
    struct Case {
        std::vector<std::pair<const char*, int>> cards;  // kind and level
        int expected;
    };
    // The five highest levels are added and divided by five, with the fraction dropped, and the
    // divisor stays five for a smaller deck. So 18 / 5 gives 3 and 34 / 5 gives 6. Kind "s" is
    // left out, and an empty deck is told apart by -1.
    const Case cases[] = {
        {{}, -1},
        {{{"s", 40}, {"s", 9}}, 0},                       // nothing counts
        {{{"m", 10}, {"s", 50}, {"f", 5}, {"b", 3}}, 3},  // three counted: (10 + 5 + 3) / 5
        {{{"m", 3}, {"f", 12}, {"x", 7}, {"m", 1}, {"b", 9}, {"f", 3}, {"m", 2}, {"s", 99}},
         6},  // 12+9+7+3+3
    };
    for (const auto& c : cases) {
        KOTRIL_Deck deck;
        int id = 1;
        for (const auto& [kind, level] : c.cards) deck.AddCardFromString(Line(id++, kind, "l", level));
        EXPECT_EQ(deck.ExpFromCardsPower(), c.expected) << "deck of " << c.cards.size();
    }
}

TEST_F(Deck, EditsInPlace) {
    KOTRIL_Deck deck;
    deck.CreateDeck("@1@b@1001@bkcs@pic@bg@0@0@1@1@1@1@0@0@0@1@3\n" + Line(2, "m", "w", 1) + "\n" +
                    Line(3, "m", "l", 1) + "\n" + Line(4, "s", "l1", 1) + "\n" + Line(5, "m", "w", 1));
    // The bread count falls from 1 to 0. At 0 the next call changes nothing and returns false, as
    // it does for an unknown id.
    EXPECT_TRUE(deck.DecrementBlackCardByID(1));
    EXPECT_EQ(deck.GetCardByID(1)->_feeding_count_bread, 0);
    EXPECT_FALSE(deck.DecrementBlackCardByID(1));
    EXPECT_FALSE(deck.DecrementBlackCardByID(77));

    auto replacement = std::make_shared<KOTRIL_CardProperties>();
    replacement->InitFromString(Line(3, "f", "a", 20));
    deck.UpdateProperties(replacement);
    // The deck now holds the very object passed in, so later changes to it show in the deck.
    EXPECT_EQ(deck.GetCardByID(3), replacement);
    auto stranger = std::make_shared<KOTRIL_CardProperties>();
    stranger->InitFromString(Line(30, "f", "a", 20));
    deck.UpdateProperties(stranger);
    // A card whose id is not in the deck is ignored and not added.
    EXPECT_EQ(deck.Count(), 5);

    deck.SortByType();  // equal types keep their order
    // Card 3 comes first by the type of its replacement. Cards 2 and 5 share a type and stay in
    // their old order, followed by the special and the black card.
    EXPECT_EQ(Ids(deck.Cards()), "3 2 5 4 1 ");
}

TEST_F(Deck, LoadsAStoredDeckRecord) {
    PlayerPrefs::UseMemoryStore();
    Util_File::UseTag("");
    auto out = Util_File::OpenWrite("deck.bin", 32768);
    // A stored deck is one string in the same text form that CreateDeck takes.
    out->Write(Line(7, "m", "l", 2) + "\n" + Line(8, "s", "l1", 1) + "\n");
    out->Close(true, false);
    KOTRIL_Deck deck;
    deck.LoadFromFile("deck.bin");
    EXPECT_EQ(Ids(deck.Cards()), "7 8 ");
    KOTRIL_Deck black;
    black.LoadBlackFromFile("deck.bin");
    // Loading black cards does not filter by family: neither of these two is black and both are
    // kept.
    EXPECT_EQ(black.Count(), 2);
    KOTRIL_Deck missing;
    missing.LoadFromFile("none.bin");
    // A missing file leaves an empty deck and raises no error.
    EXPECT_EQ(missing.Count(), 0);
    Util_File::RemoveAllFiles(true);
}

}  // namespace
