// The rows: the window over many entries under random scrolls, a short list in a wider window, the
// badges and the price colours against the balance.
#include <gtest/gtest.h>

#include <map>

#include "cards/card_entity.h"
#include "cards/card_special_entity.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/art_table.h"
#include "shop/bazar_deck_item_template.h"
#include "shop_fixture.h"

namespace {

using Shop = KOTRIL_BazarController;

// Ids run from 1 to count while list positions start at 0, so entry i is expected at position i -
// 1. All entries are marked new, so the tests that use this list can count them without tapping a
// filter first.
std::string Catalogue(int count, int price = 100) {
    std::string xml = "<result><cards>";
    for (int i = 1; i <= count; ++i)
        xml += "<card data=\"@" + std::to_string(i) +
               "@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1\" price=\"" + std::to_string(price) +
               "\" new=\"true\" legend=\"false\" incompatible=\"false\" file=\"f\"/>";
    return xml + "</cards></result>";
}

class BazarRows : public ShopFixture {
protected:
    // Both replies are in place before the shop opens and asks for them. Pass a balance other than
    // 0, because the wait at the end takes a nonzero _coins as the sign that the balance has
    // arrived.
    void OpenWith(const std::string& catalogue, int coins, std::function<void(Shop*)> tweak = nullptr) {
        server->Reply(Script("bazar_get_cards.php"), catalogue);
        server->Reply(Script("get_coins.php"), std::to_string(coins), "text/plain");
        Open(true, true, std::move(tweak));
        // A failed ASSERT here returns from this helper alone; the calling test still runs on.
        ASSERT_TRUE(RunUntil([] { return KOTRIL_BazarUserMonay::_coins != 0; }, 2));
    }
    // Searches the whole scene rather than the shop's rows, so a card view left behind under some
    // other object is counted too.
    static int LiveViews() {
        int n = 0;
        for (GameObject* root : GameObject::Roots())
            root->Visit([&n](GameObject* g) {
                // The conditional takes in the whole && expression: an object adds 1 when it has a
                // card entity and no parent above it is switched off.
                n += g->GetComponent<KOTRIL_CardEntity>() && g->ActiveInHierarchy() ? 1 : 0;
                return true;
            });
        return n;
    }
    // Positions shown by active rows, counted.
    std::map<int, int> ShownPositions() const {
        // Keyed by the position each row says it holds. Two active rows filled for the same
        // position give a count of 2, and a position without a row is missing from the map.
        std::map<int, int> shown;
        for (const auto& row : shop->_window.cachedContentItems)
            if (row && row->ActiveSelf())
                ++shown[row->GetComponent<KOTRIL_BazarDeckItemTemplate>()->_properties];
        return shown;
    }
};

TEST_F(BazarRows, RandomScrollsKeepEveryVisiblePositionFilledOnce) {
    OpenWith(Catalogue(50), 1000);
    ASSERT_EQ(shop->VisibleCount(), 50);
    UIScrollableArea* area = shop->_scrollableArea.Get();
    // A fixed seed gives the same scroll positions on each run, so a failing round can be
    // repeated.
    Random::Seed(11);
    for (int round = 0; round < 40; ++round) {
        // The new value reaches the rows during the next frame, so the step has to come before
        // they are read.
        area->Value(Random::Range(0.0f, 1.0f));
        Step(1);
        // Value is a fraction of the distance the list can travel, which is the content less the
        // part in view. With 50 entries and a view three strides long, 0.5 gives 0.5 * (50 - 3) =
        // 23.5 strides.
        const float offset = area->Value() * (area->ContentLength() - area->VisibleAreaLength());
        // Truncation keeps the entry that is partly scrolled out: 23.5 strides gives 23. With four
        // rows the range ends before 27; at the far end, 47 + 4 is cut to 50.
        const int first = static_cast<int>(offset / shop->itemStride);
        const int last = std::min(first + shop->_window.maxVisibleItems, 50);
        const auto shown = ShownPositions();
        EXPECT_LE(static_cast<int>(shown.size()), shop->_window.maxVisibleItems);
        // A result of 0 is a hole in the list and 2 is a doubled row. The count guards at(), which
        // throws on a missing key.
        for (int p = first; p < last; ++p) EXPECT_EQ(shown.count(p) ? shown.at(p) : 0, 1) << "position " << p;
        // One view per shown entry, none for the others.
        int withView = 0;
        for (const auto& item : shop->_allItems) withView += item._card ? 1 : 0;
        EXPECT_EQ(withView, static_cast<int>(shown.size()));
        // The sum above sees views that entries still point to. This count also catches an active
        // view that its entry has let go of.
        EXPECT_EQ(LiveViews(), static_cast<int>(shown.size()));
    }
}

TEST_F(BazarRows, TwoEntriesInAWindowOfFourRows) {
    OpenWith(Catalogue(2), 1000, [](Shop* s) {
        // Three strides of view: four rows.
        s->_scrollableArea->visibleAreaLength = 3 * (2.6f + 0.25f);
    });
    // A view three strides long touches four entries whenever it stops between two of them, hence
    // the extra row.
    EXPECT_EQ(shop->_window.maxVisibleItems, 4);
    UIScrollableArea* area = shop->_scrollableArea.Get();
    // The content, two strides, is shorter than the view of three, so the distance to scroll would
    // be negative. The value has to rest at 0.
    EXPECT_FLOAT_EQ(area->ContentLength(), 2 * shop->itemStride);
    EXPECT_FLOAT_EQ(area->Value(), 0);
    const auto shown = ShownPositions();
    // Comparing the whole map also rules out spare rows that stay active with some other position.
    EXPECT_EQ(shown, (std::map<int, int>{{0, 1}, {1, 1}}));
    EXPECT_EQ(shop->_window.RowCount(), 4);
}

TEST_F(BazarRows, BadgesFollowTheOffer) {
    const std::string tail = "@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1";
    // The caller supplies the discount and new attributes, so the third offer can leave discount
    // out altogether.
    auto offer = [&](int id, const char* attributes) {
        return "<card data=\"@" + std::to_string(id) + tail + "\" price=\"100\" " + attributes +
               " legend=\"false\" incompatible=\"false\" file=\"f\"/>";
    };
    OpenWith("<result><cards>" + offer(1, "discount=\"10\" new=\"true\"") +
                 offer(2, "discount=\"15\" new=\"false\"") + offer(3, "new=\"false\"") + "</cards></result>",
             1000);
    // Two of the three offers are not new, so the full list is chosen before rows are looked up by
    // position.
    TapFilter("All");
    // Looks the row up at each call, since a change of filter may give a position to another row.
    auto badge = [this](int position, const char* name) {
        return shop->RowOf(position)->Find(std::string("BazarInfo/") + name);
    };
    EXPECT_TRUE(badge(0, "Discount")->ActiveSelf());
    EXPECT_EQ(badge(0, "Discount")->GetComponent<Sprite>()->CurrentSpriteName(), "Ico_Discount10");
    EXPECT_TRUE(badge(0, "New")->GetComponent<Sprite>()->Enabled());
    // 100 less 10 percent is 90; the second offer's 15 percent gives 85.
    EXPECT_EQ(badge(0, "SkinPrice/Text")->GetComponent<TextMesh>()->Text(), "90");
    EXPECT_TRUE(badge(1, "Discount")->ActiveSelf());
    // A discount of 15 shows the general mark, while 10 has a picture of its own.
    EXPECT_EQ(badge(1, "Discount")->GetComponent<Sprite>()->CurrentSpriteName(), "Ico_Discount");
    EXPECT_FALSE(badge(1, "New")->GetComponent<Sprite>()->Enabled());
    EXPECT_EQ(badge(1, "SkinPrice/Text")->GetComponent<TextMesh>()->Text(), "85");
    EXPECT_FALSE(badge(2, "Discount")->ActiveSelf());
    EXPECT_FALSE(badge(2, "New")->GetComponent<Sprite>()->Enabled());
    // The marks are pictures of their own, not the plain shapes of names the art table does not know.
    for (const char* name : {"Ico_Discount10", "Ico_Discount", "New"}) {
        const ArtEntry* art = ArtTable::Builtin().Find(name);
        ASSERT_NE(art, nullptr) << name;
        EXPECT_NE(art->look, ArtLook::kShape) << name;
    }
    // They lie clear of the card, whose name runs along its top.
    Step(60);
    struct Rect {
        float x0, y0, x1, y1;
    };
    // The pivot is a fraction of the scaled size. A sprite 2 wide at scale 0.5 with pivot 0.5,
    // placed at x = 3, spans 2.5 to 3.5. Rotation is not taken into account.
    auto rect = [](const Sprite& sprite) {
        const Vector3 at = sprite.GetTransform().Position();
        const Vector3 scale = sprite.GetTransform().LossyScale();
        const float w = sprite.size.x * scale.x, h = sprite.size.y * scale.y;
        const float x0 = at.x - sprite.pivot.x * w, y0 = at.y - sprite.pivot.y * h;
        return Rect{x0, y0, x0 + w, y0 + h};
    };
    const Rect card = rect(*shop->ItemAt(0)->_card->Find("skin")->GetComponent<Sprite>());
    for (const char* name : {"Discount", "New"}) {
        const Rect mark = rect(*badge(0, name)->GetComponent<Sprite>());
        // Two rectangles are apart when one lies wholly to one side of the other; edges that just
        // touch pass.
        EXPECT_TRUE(mark.x1 <= card.x0 || mark.x0 >= card.x1 || mark.y1 <= card.y0 || mark.y0 >= card.y1)
            << name << " lies on the card";
    }
    // A row refilled for another offer drops the badges of the one before.
    TapFilter("New");
    TapFilter("All");
    EXPECT_TRUE(badge(0, "Discount")->ActiveSelf());
}

TEST_F(BazarRows, PricesTurnRedBelowTheBalanceAndWhiteOneFrameAfterItIsReached) {
    const std::string tail = "@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1";
    auto offer = [&](int id, int price) {
        return "<card data=\"@" + std::to_string(id) + tail + "\" price=\"" + std::to_string(price) +
               "\" new=\"true\" legend=\"false\" incompatible=\"false\" file=\"f\"/>";
    };
    // The balance of 99 sits on the boundary: a price of 100 is out of reach, and a price equal to
    // the balance counts as affordable.
    OpenWith("<result><cards>" + offer(1, 100) + offer(2, 99) + "</cards></result>", 99);
    Step(2);
    auto colour = [this](int position) {
        return shop->RowOf(position)->Find("BazarInfo/SkinPrice/Text")->GetComponent<TextMesh>()->color;
    };
    EXPECT_EQ(colour(0), Color(1, 0, 0, 1));
    EXPECT_EQ(colour(1), Color::White());
    KOTRIL_BazarUserMonay::_coins = 100;
    // Changing the balance does not recolour anything by itself; the label keeps its old colour
    // until a frame has run.
    EXPECT_EQ(colour(0), Color(1, 0, 0, 1));
    Step(1);
    EXPECT_EQ(colour(0), Color::White());
    // The balance label shows the balance.
    EXPECT_EQ(driver->Find("Bazar/UserMoney/Text")->GetComponent<TextMesh>()->Text(), "100");
}

}  // namespace

namespace {

TEST_F(BazarRows, InfoButtonsExplainPacksAndTheTypesOfSpecialAndBlackCards) {
    OpenWith(
        "<result><cards><card data=\"@1@x@4542@ct@pack_common@bg_pack@3@4543@1@1@1@1@0@0@0@4543@0@1\" "
        "price=\"300\" new=\"true\" legend=\"false\" incompatible=\"false\" file=\"f\"/>"
        "<card data=\"@2@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1\" price=\"100\" new=\"true\" "
        "legend=\"false\" incompatible=\"false\" file=\"f\"/></cards></result>",
        1000);
    // The pack's row explains it with its description; the animal's row explains its values.
    GameObject* info = shop->RowOf(0)->Find("BazarInfo/ButtonInfo");
    EXPECT_TRUE(info->ActiveSelf());
    EXPECT_TRUE(shop->RowOf(1)->Find("BazarInfo/ButtonInfo")->ActiveSelf());
    Tap(info);
    EXPECT_EQ(BoxText(), Text(4543));
    // The shop is switched off while the box is open, and closing the box has to switch it on
    // again.
    EXPECT_FALSE(shop->Enabled());
    TapBoxOK();
    EXPECT_TRUE(shop->Enabled());

    // Raising the event directly stands for a tap on such a card, so the catalogue needs no
    // special or black card.
    KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Raise(KOTRIL_CardProperties::AAcard_Type::kBlack_Zombie);
    EXPECT_EQ(BoxText(), Text(2135));
    TapBoxOK();
    KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Raise(
        KOTRIL_CardProperties::AAcard_Type::kSpecial_Handicap_1_Opponent);
    // This type has no explanation, so no box opens. The earlier box must be closed first, or it
    // would still be found here.
    EXPECT_EQ(shop->_messageBox.Get(), nullptr);
}

}  // namespace

namespace {

TEST_F(BazarRows, DraggingTheListScrollsItAndRefillsTheRows) {
    OpenWith(Catalogue(30), 1000);
    UIScrollableArea* area = shop->_scrollableArea.Get();
    ASSERT_FLOAT_EQ(area->Value(), 0);
    // From the right of the list to its left, across the rows (72 pixels per unit, origin at the centre).
    HeadlessTouch::Drag(*driver, {640 + 6 * 72, 360 + 1 * 72}, {640 - 6 * 72, 360 + 1 * 72}, 0.4f);
    // Gives the list time to move and refill its rows after the finger lifts.
    Step(30);
    EXPECT_GT(area->Value(), 0);
    EXPECT_GT(shop->_window.firstCachedItem, 0);
    // The rows follow the new position: the first shown row is the window's first position.
    GameObject* first = shop->RowOf(shop->_window.firstCachedItem);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<KOTRIL_BazarDeckItemTemplate>()->_properties,
              shop->_window.firstCachedItem);
}

}  // namespace

namespace {

// The list's card views write their figures every frame, as the collection's do.
TEST_F(BazarRows, CardViewsShowTheirFigures) {
    server->ReplyFile(Script("bazar_get_cards.php"), "replies/bazar_filters.xml");
    server->Reply(Script("get_coins.php"), "1000", "text/plain");
    Open(true);
    TapFilter("All");
    Step(60);  // the views' parts are built over a few frames
    struct Case {
        int id;
        const char* figure;
        const char* shown;
    };
    const Case cases[] = {
        {1, "attack/Value", "12"}, {1, "defence/Value", "9"},
        {1, "power/Value", "10"},  {2, "attack/Value", "14"},  // level 40 raises the base 8
        {7, "power/Value", "+10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.figure);
        const KOTRIL_BazarController::ItemDef* item = nullptr;
        // The pointer into _allItems stays valid because no frame runs while it is in use.
        for (const auto& entry : shop->_allItems)
            if (entry._properties && entry._properties->ID() == c.id) item = &entry;
        ASSERT_NE(item, nullptr);
        // Entries outside the window have no view, so the cases must name cards that are shown
        // without scrolling.
        ASSERT_NE(item->_card.Get(), nullptr);
        GameObject* value = item->_card->Find(std::string("skin/") + c.figure);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetComponent<TextMesh>()->Text(), c.shown);
    }
}

}  // namespace
