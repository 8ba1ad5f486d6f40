// The filters over one offer per family, type, stage, new, legend and a black card without uses: the set
// and order each shows, pressed again, the marked label, the black-card tutorial and the guard.
#include <gtest/gtest.h>

#include <algorithm>

#include "shop_fixture.h"

namespace {

using Shop = KOTRIL_BazarController;
using Ids = std::vector<int>;

// Drives the shop's filter buttons against a canned reply of eleven offers and reads the outcome
// back from the controller. Each case first calls OpenFixture, which registers the replies and
// opens the shop, then changes the filter through a tap or a direct controller call and compares
// _filter and ListIds with what is expected. The shop opens on kByNew, so that value after a press
// means the press was not applied.
class BazarFilters : public ShopFixture {
protected:
    // The replies are registered before Open so that the shop finds them when it asks. The tweak
    // is handed on to Open to adjust the controller, and a second call within one test opens the
    // shop afresh.
    void OpenFixture(std::function<void(Shop*)> tweak = nullptr) {
        server->ReplyFile(Script("bazar_get_cards.php"), "replies/bazar_filters.xml");
        server->Reply(Script("get_coins.php"), "1000", "text/plain");
        Open(true, true, std::move(tweak));
    }
};

TEST_F(BazarFilters, EachFilterShowsItsEntriesInItsOrder) {
    OpenFixture();
    ASSERT_EQ(shop->_allItems.size(), 11u);
    struct Case {
        const char* button;
        int filter;
        Ids ids;  // empty: checked as a set sorted by power below
    } cases[] = {
        {"All", Shop::kAll, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"New", Shop::kByNew, {1}},
        {"Legend", Shop::kByLegend, {6}},
        {"Common", Shop::kByComuni, {1, 2, 3, 4, 5}},
        {"Pet", Shop::kByPet, {1, 4, 5, 6, 11}},
        {"Adult", Shop::kByAdult, {2}},
        {"Evolved", Shop::kByEvoluted, {3}},
        {"Black", Shop::kByBlacks, {9}},
        {"Special", Shop::kBySpecials, {8, 7}},  // 5 x 25 before 10 x 7
        {"Packs", Shop::kByBustine, {11}},
        {"Land", Shop::kByTerrestri, {1}},
        {"Amphib.", Shop::kByAnfibi, {2}},
        {"Water", Shop::kByAcqua, {3}},
        {"Flying", Shop::kByVolatili, {4}},
        {"Insects", Shop::kByInsetti, {5}},
        {"Prehist.", Shop::kByPreistorici, {6}},
        {"Level", Shop::kByExp, {}},
        {"Strongest", Shop::kByForti, {}},
    };
    // All cases run on the same open shop, so each starts from the filter the one before left.
    // Every button occurs once, which keeps the press-again return to All out of this table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TapFilter(c.button);
        EXPECT_EQ(shop->_filter, c.filter);
        if (!c.ids.empty()) {
            EXPECT_EQ(ListIds(), c.ids);
        } else {
            // Cards of equal power may come in either order, so the ids are compared as a set and
            // only the powers are checked for order. Reading them backwards must give a rising
            // sequence, which means strongest first. Ids 7 to 11 must be absent.
            Ids ids = ListIds();
            std::vector<int> powers;
            for (int p = 0; p < shop->VisibleCount(); ++p)
                powers.push_back(shop->ItemAt(p)->_properties->Power());
            EXPECT_TRUE(std::is_sorted(powers.rbegin(), powers.rend()));
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, (Ids{1, 2, 3, 4, 5, 6}));
        }
        // Only the current filter's label is marked.
        Step(1);
        // The count catches a mark left on the previous button as well as a missing one, and the
        // comparison inside the loop ties the mark to the button just pressed.
        int yellow = 0;
        for (GameObject* button : driver->Find("Bazar/Filters")->Children()) {
            const Color colour = button->Find("Text")->GetComponent<TextMesh>()->color;
            if (colour == Color(1, 1, 0, 1)) {
                ++yellow;
                EXPECT_EQ(button, FilterButton(c.button));
            }
        }
        EXPECT_EQ(yellow, 1);
    }
}

TEST_F(BazarFilters, PressedAgainSomeGoBackToAll) {
    OpenFixture();
    struct Case {
        const char* button;
        bool toAll;
    } cases[] = {{"Land", true},    {"Amphib.", true}, {"Water", true},     {"Flying", true},
                 {"Insects", true}, {"Packs", true},   {"Strongest", true}, {"Prehist.", false},
                 {"New", false},    {"Black", false},  {"Special", false}};
    // Filter and list are recorded after the first press, so the second is judged against what the
    // first really showed. Nothing is reset between cases: after "Prehist." its filter stays on
    // and "New" is pressed from there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TapFilter(c.button);
        const int chosen = shop->_filter;
        const Ids shown = ListIds();
        TapFilter(c.button);
        if (c.toAll) {
            EXPECT_EQ(shop->_filter, Shop::kAll);
            EXPECT_EQ(ListIds().size(), 11u);
        } else {
            EXPECT_EQ(shop->_filter, chosen);
            EXPECT_EQ(ListIds(), shown);
        }
    }
}

TEST_F(BazarFilters, BlackCardTutorialShowsOnceWhereTheCollectionVariantIsOn) {
    // Zero stands for a tutorial not yet seen. The first press on Black opens it and stores 1 at
    // once, but the filter remains kByNew until the tutorial reports its end.
    PlayerPrefs::SetInt("__tutorialBlackCards", 0);
    OpenFixture([](Shop* s) { s->_deckManagement = true; });
    TapFilter("Black");
    ASSERT_NE(shop->_tutorial.Get(), nullptr);
    EXPECT_EQ(shop->_filter, Shop::kByNew);
    EXPECT_EQ(PlayerPrefs::GetInt("__tutorialBlackCards", 0), 1);
    // Raising the event takes the place of playing the tutorial through. It is what applies the
    // black filter that the press had put off.
    shop->_tutorial->OnTutorialFinished.Raise();
    Step(2);
    EXPECT_EQ(shop->_tutorial.Get(), nullptr);
    EXPECT_EQ(shop->_filter, Shop::kByBlacks);
    EXPECT_EQ(ListIds(), (Ids{9}));
    // Going through All first makes the next kByBlacks the result of a new press and not a
    // leftover of the tutorial.
    TapFilter("All");
    TapFilter("Black");
    EXPECT_EQ(shop->_tutorial.Get(), nullptr);
    EXPECT_EQ(shop->_filter, Shop::kByBlacks);

    // The shop scene itself has the collection variant off: no tutorial.
    PlayerPrefs::SetInt("__tutorialBlackCards", 0);
    // The flag is back at 0, so only the variant being off can keep the tutorial away.
    OpenFixture();
    TapFilter("Black");
    EXPECT_EQ(shop->_tutorial.Get(), nullptr);
    EXPECT_EQ(shop->_filter, Shop::kByBlacks);
}

TEST_F(BazarFilters, NothingHappensWhileABoxATutorialOrTheStoreIsOpen) {
    OpenFixture();
    shop->ShowMessageBox(100, 5);
    // The filter methods are called directly, without a tap, so the controller's own guard is
    // exercised and not merely a button covered by the box.
    shop->FilterByAll();
    shop->FilterByLegend();
    EXPECT_EQ(shop->_filter, Shop::kByNew);
    TapBoxOK();
    shop->FilterByAll();
    EXPECT_EQ(shop->_filter, Shop::kAll);

    shop->OpenIAP();
    shop->FilterByLegend();
    EXPECT_EQ(shop->_filter, Shop::kAll);
    shop->CloseIAP();
    // The same call that was ignored with the store open now works, which shows that the open
    // window was what held it back.
    shop->FilterByLegend();
    EXPECT_EQ(shop->_filter, Shop::kByLegend);
}

}  // namespace
