// The collection's filters over a ten-card collection: what each shows and in which order, the same
// filter pressed again, the forced re-run after a change, new cards first, and the black-card tutorial.
#include "deck_fixture.h"

namespace {

using Deck = KOTRIL_DeckController;

class FiltersTest : public DeckFixture {
protected:
    // Powers: 5:60 1:50 3:45 2:40 4:30 6:20; blacks 10:7 (no use left) 9:5; specials 7 (type 7, power 3,
    // key 21) and 8 (type 29, power 2, key 58).
    void OpenTen(bool management = true) {
        Settings s;
        s.management = management;
        s.lines = {Line(1, "m", "l", 50, 50),        Line(2, "f", "w", 40, 40),
                   Line(3, "m", "a", 45, 45, 40),    Line(4, "m", "f", 30, 30, 80),
                   Line(5, "m", "i", 60, 60),        Line(6, "m", "p", 20, 20),
                   Line(7, "s", "l1", 3, 3),         Line(8, "s", "all5", 2, 2),
                   Line(9, "b", "bkvn", 5, 5, 1, 2), Line(10, "b", "bkcs", 7, 7, 1, 0)};
        Open(s);
    }
    // Each item keeps its own copy of the answer in _new, so a new _newcards list has to be
    // followed by this loop. Nothing is sorted here: the shown order changes with the next filter
    // press.
    void MarkNew(std::vector<int> ids) {
        deck->_newcards = ids;
        for (auto& item : deck->_allItems) item._new = deck->__IsNew(item._properties);
    }
};

using Ids = std::vector<int>;
// Animals, blacks and specials in turn, each group by falling power. Black card 10 is listed
// although it has no use left; ShowBlackCards leaves it out.
const Ids kAll{5, 1, 3, 2, 4, 6, 10, 9, 7, 8};

// One deck runs through the whole table. Each row asks for another filter than the row before it,
// and the first for another than All, so no press counts as a repeat.
TEST_F(FiltersTest, EachFilterShowsItsCardsInItsOrder) {
    OpenTen();
    EXPECT_EQ(ListIds(), kAll);  // the collection opens on All
    const struct {
        const char* name;
        void (*filter)(Deck&);
        int value;
        Ids ids;
    } cases[] = {
        {"Exp", [](Deck& d) { d.FilterByExp(); }, Deck::kByExp, {5, 1, 3, 2, 4, 6}},
        {"Pet", [](Deck& d) { d.FilterByPet(); }, Deck::kByPet, {5, 1, 2, 6}},
        {"Adult", [](Deck& d) { d.FilterByAdult(); }, Deck::kByAdult, {3}},
        {"Evoluted", [](Deck& d) { d.FilterByEvoluted(); }, Deck::kByEvoluted, {4}},
        {"Blacks, with a use left", [](Deck& d) { d.ShowBlackCards(); }, Deck::kByBlacks, {9}},
        {"Specials, key 58 before 21", [](Deck& d) { d.FilterBySpecials(); }, Deck::kBySpecials, {8, 7}},
        {"Terrestri", [](Deck& d) { d.FilterByTerrestri(); }, Deck::kByTerrestri, {1}},
        {"Anfibii", [](Deck& d) { d.FilterByAnfibii(); }, Deck::kByAnfibi, {3}},
        {"Acqua", [](Deck& d) { d.FilterByAcqua(); }, Deck::kByAcqua, {2}},
        {"Volatili", [](Deck& d) { d.FilterByVolatili(); }, Deck::kByVolatili, {4}},
        {"Insetti", [](Deck& d) { d.FilterByInsetti(); }, Deck::kByInsetti, {5}},
        {"Preistorici", [](Deck& d) { d.FilterByPreistorici(); }, Deck::kByPreistorici, {6}},
        {"All", [](Deck& d) { d.FilterByAll(); }, Deck::kAll, kAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.filter(*deck);
        // The order is compared too: specials come as 8, 7 by key here, but as 7, 8 by power under
        // All.
        EXPECT_EQ(ListIds(), c.ids);
        EXPECT_EQ(deck->_filter, c.value);
    }
}

// A second press of Specials, Terrestri or Insetti brings back the whole list. A second press of
// Exp, Pet, Blacks or Preistorici leaves the filtered list, so the animal types do not share one
// rule.
TEST_F(FiltersTest, TheSameFilterAgainShowsAllOrNothingChanges) {
    OpenTen();
    const struct {
        const char* name;
        void (*filter)(Deck&);
        Ids again;
    } cases[] = {
        {"Exp", [](Deck& d) { d.FilterByExp(); }, {5, 1, 3, 2, 4, 6}},
        {"Pet", [](Deck& d) { d.FilterByPet(); }, {5, 1, 2, 6}},
        {"Blacks", [](Deck& d) { d.ShowBlackCards(); }, {9}},
        {"Specials", [](Deck& d) { d.FilterBySpecials(); }, kAll},
        {"Terrestri", [](Deck& d) { d.FilterByTerrestri(); }, kAll},
        {"Insetti", [](Deck& d) { d.FilterByInsetti(); }, kAll},
        {"Preistorici", [](Deck& d) { d.FilterByPreistorici(); }, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // from another filter, so that the first press counts as a change
        deck->_filter == Deck::kAll ? deck->FilterByExp() : deck->FilterByAll();
        c.filter(*deck);
        c.filter(*deck);
        EXPECT_EQ(ListIds(), c.again);
    }
}

// RefilterForced is not bound by the rule for repeated presses: Specials stays at 8, 7, where a
// second FilterBySpecials would show the whole list.
TEST_F(FiltersTest, TheForcedTwinKeepsTheFilterAndShowsSpentBlackCards) {
    OpenTen();
    const struct {
        int filter;
        Ids ids;
    } cases[] = {
        {Deck::kByBlacks, {10, 9}},   {Deck::kBySpecials, {8, 7}},
        {Deck::kByPet, {5, 1, 2, 6}}, {Deck::kByExp, {5, 1, 3, 2, 4, 6}},
        {Deck::kByAcqua, {2}},        {Deck::kNone, kAll},
        {Deck::kAll, kAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Written straight into the field, because a press would already rebuild the list and hide
        // what the forced run does.
        deck->_filter = c.filter;
        deck->RefilterForced();
        EXPECT_EQ(ListIds(), c.ids);
        EXPECT_EQ(deck->_filter, c.filter);
    }
}

TEST_F(FiltersTest, NewCardsComeFirstAndEqualItemsKeepTheirOrder) {
    OpenTen();
    MarkNew({2, 6, 8});
    // The collection opens on All, so Exp goes in between to make the All press a change that
    // sorts with the new flags.
    deck->FilterByExp();
    deck->FilterByAll();
    // Newness counts inside a group and not across groups: new special 8 moves ahead of 7 but
    // stays behind the animals and blacks. The new animals 2 and 6 keep their order by power, 40
    // before 20.
    EXPECT_EQ(ListIds(), Ids({2, 6, 5, 1, 3, 4, 10, 9, 8, 7}));
    // Pets sort by newness alone: the others keep the order the last sort left.
    deck->FilterByPet();
    EXPECT_EQ(ListIds(), Ids({2, 6, 5, 1}));
    deck->FilterByExp();
    deck->FilterByPet();
    EXPECT_EQ(ListIds(), Ids({2, 6, 5, 1}));
    // The special order does not look at newness.
    deck->FilterBySpecials();
    EXPECT_EQ(ListIds(), Ids({8, 7}));
}

TEST_F(FiltersTest, TheBlackCardTutorialShowsOnceAndOnlyInTheCollection) {
    OpenTen(true);
    deck->FilterByBlacks();
    ASSERT_TRUE(deck->_tutorial);
    EXPECT_EQ(ListIds(), kAll);  // the black list waits for the tutorial
    // The flag is written when the tutorial opens, not when it is finished.
    EXPECT_EQ(PlayerPrefs::GetInt("__tutorialBlackCards", 0), 1);
    deck->FilterByExp();  // ignored while the tutorial shows
    EXPECT_EQ(deck->_filter, Deck::kAll);
    // Finishing the tutorial carries out the filter that was held back, without another press.
    deck->HandleTutorial_OnTutorialBlackFinished();
    EXPECT_FALSE(deck->_tutorial);
    EXPECT_EQ(ListIds(), Ids({9}));
    deck->FilterByAll();
    deck->FilterByBlacks();
    EXPECT_FALSE(deck->_tutorial);
    EXPECT_EQ(ListIds(), Ids({9}));

    // The flag is cleared so that management being false is the one thing left that can hold the
    // tutorial back.
    PlayerPrefs::SetInt("__tutorialBlackCards", 0);
    OpenTen(false);
    deck->FilterByBlacks();
    EXPECT_FALSE(deck->_tutorial);
    EXPECT_EQ(ListIds(), Ids({9}));
}

}  // namespace
