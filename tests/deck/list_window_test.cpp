// The deck list's window of rows: how many rows and card objects exist for a list and a scroll position,
// and what a card in a slot looks like after it left the view and came back.
#include "core/game_loading.h"
#include "deck_fixture.h"
#include "dungeon/dungeon_menu.h"

namespace {

class ListWindowTest : public DeckFixture {
protected:
    // n animal cards, the strongest first (id 1 has the highest power).
    static std::vector<std::string> Animals(int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) lines.push_back(Line(i, "m", "l", 100 - i, 100 - i));
        return lines;
    }
};

struct WindowCase {
    int n;
    float visible, stride;
    int scrollTo;            // first visible position after scrolling
    int rows;                // row objects in existence (maxVisibleItems)
    int firstActive;         // firstCachedItem
    std::vector<int> shown;  // ids with a card object, in list order
    float content;           // content length
};

TEST_F(ListWindowTest, RowsAndCardsFollowTheScrollPosition) {
    const WindowCase cases[] = {
        // 10 over 2.5 gives 5 rows (ceil 4 + 1).
        {12, 10, 2.5f, 0, 5, 0, {1, 2, 3, 4, 5}, 30},
        {12, 10, 2.5f, 1, 5, 1, {2, 3, 4, 5, 6}, 30},
        {12, 10, 2.5f, 7, 5, 7, {8, 9, 10, 11, 12}, 30},
        // a stride that does not divide the view: ceil(10 / 3) + 1 = 5
        {12, 10, 3, 2, 5, 2, {3, 4, 5, 6, 7}, 36},
        // a list shorter than the view keeps to position 0
        {2, 10, 2.5f, 0, 5, 0, {1, 2}, 5},
        {0, 10, 2.5f, 0, 5, 0, {}, 0},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " S=" + std::to_string(c.stride) + " to " +
                     std::to_string(c.scrollTo));
        Settings s;
        s.lines = Animals(c.n);
        s.stride = c.stride;
        s.visible = c.visible;
        Open(s);
        if (c.scrollTo > 0) {
            for (int p = 1; p <= c.scrollTo; ++p) ScrollTo(p);  // one row per step
        }
        EXPECT_EQ(deck->_window.RowCount(), c.rows);
        EXPECT_EQ(deck->_window.maxVisibleItems, c.rows);
        EXPECT_EQ(deck->_window.firstCachedItem, c.n ? c.firstActive : 0);
        EXPECT_EQ(VisibleIds(), c.shown);
        EXPECT_NEAR(area->ContentLength(), c.content, 1e-3f);
        int cards = 0;
        for (const auto& item : deck->_allItems) cards += item._card ? 1 : 0;
        EXPECT_EQ(cards, static_cast<int>(c.shown.size()));
    }
}

TEST_F(ListWindowTest, OneRowScrollMovesOneRowAndScrollingBackRemakesTheCard) {
    Settings s;
    s.lines = Animals(12);
    Open(s);
    GameObject* firstRow = deck->_window.cachedContentItems.front().Get();
    ScrollTo(1);
    EXPECT_EQ(CardOf(1), nullptr);
    EXPECT_NE(CardOf(6), nullptr);
    // The row that left the front now serves the new last position.
    EXPECT_EQ(deck->_window.cachedContentItems.back().Get(), firstRow);
    EXPECT_NEAR(firstRow->transform.LocalPosition().x, 5 * 2.5f, 1e-4f);
    ScrollTo(0);
    EXPECT_NE(CardOf(1), nullptr);
    EXPECT_EQ(CardOf(6), nullptr);
}

TEST_F(ListWindowTest, AJumpPastTheWindowLeavesCardsOnlyInsideIt) {
    Settings s;
    s.lines = Animals(20);
    Open(s);
    ScrollTo(12);  // every active row leaves at once
    EXPECT_EQ(VisibleIds(), std::vector<int>({13, 14, 15, 16, 17}));
    int cards = 0;
    for (const auto& item : deck->_allItems) cards += item._card ? 1 : 0;
    EXPECT_EQ(cards, 5);
    driver->Step(1);
    EXPECT_EQ(LiveCards(), 5);
}

TEST_F(ListWindowTest, RefillingTwiceLeavesOnlyMaxVisibleRows) {
    Settings s;
    s.lines = Animals(12);
    Open(s);
    ScrollTo(3);
    deck->FilterByExp();
    deck->FilterByPet();
    driver->Step(2);  // destroyed rows go at the end of the frame
    int rows = 0;
    area->contentContainer->Visit([&rows](GameObject* g) {
        rows += g->Name() == "Row" ? 1 : 0;
        return true;
    });
    EXPECT_EQ(rows, deck->_window.maxVisibleItems);
    EXPECT_FLOAT_EQ(area->Value(), 0);
}

TEST_F(ListWindowTest, AShortListResetsTheScroll) {
    Settings s;
    s.lines = Animals(10);
    s.lines.push_back(Line(50, "m", "w", 1, 1));  // the only water card
    Open(s);
    ScrollTo(4);
    ASSERT_GT(area->Value(), 0);
    deck->FilterByAcqua();
    EXPECT_FLOAT_EQ(area->Value(), 0);
    EXPECT_NEAR(area->ContentLength(), 2.5f, 1e-4f);
    EXPECT_EQ(VisibleIds(), std::vector<int>({50}));
}

TEST_F(ListWindowTest, ACardOfAnUnknownFamilyLeavesItsRowEmpty) {
    Settings s;
    s.lines = {Line(1, "m", "l", 9, 9), Line(2, "x", "l", 5, 5), Line(3, "m", "l", 1, 1)};
    Open(s);
    ASSERT_EQ(ListIds(), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(VisibleIds(), std::vector<int>({1, 3}));
}

TEST_F(ListWindowTest, AFilterMissionListsItsTwoAnimalTypesAndEverySpecialAndBlackCard) {
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    mission->_type = DungeonMissionType::kNormalFilterCard;
    mission->_filterCardType1 = 2;
    mission->_filterCardType2 = 5;
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    Settings s;
    s.withLoading = true;
    s.lines = {Line(1, "m", "l", 9, 9), Line(2, "m", "a", 8, 8),  Line(3, "m", "i", 7, 7),
               Line(4, "m", "w", 6, 6), Line(5, "s", "l1", 3, 3), Line(6, "b", "bkvn", 2, 2, 1, 1)};
    Open(s);
    KOTRIL_DungeonMenu::SetCurrentMission(nullptr);
    EXPECT_EQ(ListIds(), std::vector<int>({2, 3, 6, 5}));
    auto* loading = deck_loading->GetComponent<KOTRIL_GameLoading>();
    EXPECT_EQ(loading->CurrentSteps(), 6);
}

TEST_F(ListWindowTest, AnEmptyCollectionGivesAnEmptyListAndAFullBar) {
    Settings s;
    s.withLoading = true;
    Open(s);
    EXPECT_TRUE(deck->_allItems.empty());
    EXPECT_EQ(deck->_window.firstCachedItem, 0);
    EXPECT_TRUE(deck->_window.cachedContentItems.empty());
    EXPECT_FLOAT_EQ(deck_loading->GetComponent<KOTRIL_GameLoading>()->BarValue(), 1);
}

}  // namespace
