// The match slots: the nearest free slot of a card's family, scripted drags from the list into the
// slots with the hand-over text they write, removals, and the glide of a special card.
#include "deck_fixture.h"

namespace {

using Deck = KOTRIL_DeckController;

// Checks how cards enter and leave the match slots, first through the bare slot search and then
// through scripted drags on the open deck screen. A drag that ends near a free slot of the right
// family covers the card in the list and adds its id to the hand-over text; removal undoes both.
// Special and black cards glide into place and join _cardsToDelete only when the glide ends, so
// several tests stop between release and arrival.
TEST(FindNearLocator, PicksTheNearestFreeSlotCloserThanOneUnit) {
    HeadlessDriver driver;
    auto* deck = GameObject::Create("Deck")->AddComponent<Deck>();
    auto* card = GameObject::Create("Card");
    std::vector<Deck::ItemForGame> slots(2);
    const Vector3 at[] = {{0, 0, 0}, {2, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        auto* locator = GameObject::Create("Slot" + std::to_string(i));
        locator->transform.SetLocalPosition(at[i]);
        slots[static_cast<std::size_t>(i)]._locator = locator;
    }
    auto* occupant = GameObject::Create("Occupant");
    // At 1.2 the first slot is 1.2 away and the second 0.8, so the second wins. At (1, 0.5) both
    // are about 1.118 away, so neither is accepted. With the first slot taken, a card at 0.1 has
    // only the second left, 1.9 away, and gets none.
    const struct {
        const char* name;
        Vector3 card;
        bool firstTaken;
        int expected;  // slot index, -1 none
    } cases[] = {
        {"0.99 away drops", {0.99f, 0, 0}, false, 0},
        {"exactly 1.0 cancels", {0, 1, 0}, false, -1},
        {"the tie goes to the earlier slot", {1, 0.5f, 0}, false, -1},
        {"nearer second slot", {1.2f, 0, 0}, false, 1},
        {"an occupied slot is skipped", {0.1f, 0, 0}, true, -1},
        {"the other slot when the first is taken", {1.5f, 0, 0}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card->transform.SetLocalPosition(c.card);
        slots[0]._card = c.firstTaken ? Ref<GameObject>(occupant) : Ref<GameObject>();
        Deck::ItemForGame* found = deck->FindNearLocator(card, slots);
        EXPECT_EQ(found ? static_cast<int>(found - slots.data()) : -1, c.expected);
    }
    // Two slots at the same distance below 1: the earlier wins.
    slots[1]._locator->transform.SetLocalPosition({1, 0, 0});
    card->transform.SetLocalPosition({0.5f, 0, 0});
    // The last case left the first slot occupied; it must be free for the tie to be a real choice.
    slots[0]._card.Reset();
    EXPECT_EQ(deck->FindNearLocator(card, slots), &slots[0]);
}

class SlotsTest : public DeckFixture {
protected:
    void OpenChoice(std::vector<std::string> extra = {}) {
        Settings s;
        s.management = false;
        // Six animals against five animal slots, plus two specials and a black card, enough for
        // each test to fill slots and still have cards left.
        s.lines = {Line(12, "m", "l", 90, 90), Line(7, "f", "w", 80, 80), Line(3, "m", "a", 70, 70),
                   Line(4, "m", "f", 60, 60),  Line(5, "m", "i", 50, 50), Line(6, "m", "p", 40, 40),
                   Line(30, "s", "l1", 3, 3),  Line(31, "s", "w1", 2, 2), Line(40, "b", "bkvn", 1, 1, 1, 2)};
        for (auto& l : extra) s.lines.push_back(l);
        // Cards stand full size in the choice: a row as wide as a card.
        s.visible = 18;
        s.stride = 6;
        Open(s);
    }
    // The hand-over text puts an @ before each chosen id and is empty when no card is chosen.
    std::string Hand() const { return game->MatchCardsId(); }
};

TEST_F(SlotsTest, ScriptedDragsWriteTheHandOverAndARemovalTakesTheCardOut) {
    OpenChoice();
    EXPECT_EQ(Hand(), "");
    DragToSlot(12, deck->_locatorAnimals[0]);
    EXPECT_EQ(Hand(), "@12");
    EXPECT_TRUE(Covered(12));
    EXPECT_TRUE(deck->_locatorAnimals[0]._button->ActiveSelf());
    // Released about 0.36 units off the slot, which is within the one-unit limit.
    DragToSlot(7, deck->_locatorAnimals[1], {0.3f, 0.2f, 0});
    EXPECT_EQ(Hand(), "@12@7");
    deck->FilterByAll();  // the choice opens on the animals
    DragToSlot(30, deck->_locatorSpecials[1]);
    EXPECT_EQ(Hand(), "@12@7@30");
    // Two animals and a special are in the slots, yet only the special is listed for consumption.
    ASSERT_EQ(deck->_cardsToDelete.size(), 1u);
    deck->RemoveCardSpecial2();
    EXPECT_EQ(Hand(), "@12@7");
    EXPECT_TRUE(deck->_cardsToDelete.empty());
    EXPECT_FALSE(Covered(30));
    EXPECT_FALSE(deck->_locatorSpecials[1]._button->ActiveSelf());
}

TEST_F(SlotsTest, AWrongFamilyOrAFarReleaseCancelsAndGivesTheCardBack) {
    OpenChoice();
    deck->FilterByAll();
    DragToSlot(30, deck->_locatorAnimals[0]);   // a special card over an animal slot
    DragToSlot(12, deck->_locatorSpecials[0]);  // an animal over a special slot
    DragToSlot(7, deck->_locatorAnimals[2], {0, 1.5f, 0});
    EXPECT_EQ(Hand(), "");
    for (int id : {30, 12, 7}) EXPECT_FALSE(Covered(id)) << id;
    // A cancelled drag must leave no state or cloned card behind, or the next drag would start
    // from a half-finished one.
    EXPECT_EQ(deck->_state, Deck::State::kIdle);
    EXPECT_FALSE(deck->_currentCardCloned);
}

TEST_F(SlotsTest, ASixthAnimalFindsNoFreeSlot) {
    OpenChoice();
    const int ids[] = {12, 7, 3, 4, 5};
    for (int i = 0; i < 5; ++i) DragToSlot(ids[i], deck->_locatorAnimals[static_cast<std::size_t>(i)]);
    ASSERT_EQ(Hand(), "@12@7@3@4@5");
    // The slot aimed at already holds card 5, which must not be replaced.
    DragToSlot(6, deck->_locatorAnimals[4]);
    EXPECT_EQ(Hand(), "@12@7@3@4@5");
    EXPECT_FALSE(Covered(6));
}

TEST_F(SlotsTest, AfterAFilterChangeRemovingAnAnimalUncoversThatVeryCard) {
    OpenChoice();
    DragToSlot(5, deck->_locatorAnimals[0]);
    ASSERT_TRUE(Covered(5));
    // The pet list puts the black card first in the collection: every item moves one index on.
    deck->FilterByPet();
    // Confirms that the order really changed. Without that, a removal that relied on the old index
    // would pass unnoticed.
    ASSERT_EQ(deck->_allItems[0]._properties->ID(), 40);
    ScrollToCard(5);
    driver->Step(20);
    ASSERT_TRUE(Covered(5));  // made again in its new row, still covered
    deck->RemoveCardAnimal1();
    EXPECT_FALSE(Covered(5));
    EXPECT_EQ(Hand(), "");
    for (int id : {12, 7, 3, 4, 6}) EXPECT_FALSE(Covered(id)) << id;
}

TEST_F(SlotsTest, ACardInASlotStaysUntouchableAfterABoxAndASwitchOff) {
    OpenChoice();
    DragToSlot(12, deck->_locatorAnimals[0]);
    ASSERT_TRUE(Covered(12));
    deck->ShowMessageBox(100, 5, "");
    deck->HandleMessageBox_OnOK();
    EXPECT_TRUE(Covered(12));
    deck->Enabled(false);
    deck->Enabled(true);
    EXPECT_TRUE(Covered(12));
    // Card 7 shows that the switch did not simply cover the whole list.
    EXPECT_FALSE(Covered(7));
    // The same card cannot go into a second slot.
    DragToSlot(12, deck->_locatorAnimals[1]);
    EXPECT_EQ(Hand(), "@12");
}

TEST_F(SlotsTest, ACardInASlotComesBackCoveredAfterScrollingAway) {
    Settings s;
    s.management = false;
    for (int i = 1; i <= 14; ++i) s.lines.push_back(Line(i, "m", "l", 100 - i, 100 - i));
    s.visible = 10;
    s.stride = 2.5f;
    Open(s);
    DragToSlot(1, deck->_locatorAnimals[0]);
    ASSERT_TRUE(Covered(1));
    for (int p = 1; p <= 6; ++p) ScrollTo(p);
    // The card's object has to be gone here, so that scrolling back tests a newly made one.
    EXPECT_EQ(CardOf(1), nullptr);
    for (int p = 5; p >= 0; --p) ScrollTo(p);
    EXPECT_TRUE(Covered(1));
    deck->RemoveCardAnimal1();
    EXPECT_FALSE(Covered(1));
}

TEST_F(SlotsTest, ASpecialRemovedDuringItsGlideIsNotConsumed) {
    OpenChoice();
    deck->FilterByAll();
    DragToSlot(30, deck->_locatorSpecials[0]);
    ASSERT_EQ(deck->_cardsToDelete.size(), 1u);
    // With zero frames after the release, the slot already holds the card but the glide has not
    // ended.
    DragToSlot(40, deck->_locatorSpecials[1], {}, 0);  // released; the glide has just begun
    ASSERT_TRUE(deck->_locatorSpecials[1]._card);
    deck->RemoveCardSpecial2();
    // Enough frames for the glide to have ended: its end must not add the removed card 40 to the
    // list beside 30.
    driver->Step(30);
    ASSERT_EQ(deck->_cardsToDelete.size(), 1u);
    EXPECT_EQ(deck->_cardsToDelete[0]->ID(), 30);
    EXPECT_EQ(Hand(), "@30");
}

TEST_F(SlotsTest, ASpecialSlotRemoveButtonDoesNothingBeforeAnyGlideEnded) {
    OpenChoice();
    deck->FilterBySpecials();
    DragToSlot(31, deck->_locatorSpecials[0], {}, 0);
    // Unlike the test above, no earlier special has arrived, so the list is empty and the remove
    // button leaves the slot as it is.
    ASSERT_TRUE(deck->_cardsToDelete.empty());
    deck->RemoveCardSpecial1();
    EXPECT_TRUE(deck->_locatorSpecials[0]._card);
    driver->Step(30);
    // The ignored press did not disturb the glide, which ends by writing the card into the hand.
    EXPECT_EQ(Hand(), "@31");
}

}  // namespace
