// The shop's explanations: an animal's and a pack's row, and the info of special and black card views.
#include <gtest/gtest.h>

#include "cards/card_black_entity.h"
#include "cards/card_special_entity.h"
#include "platform/toolkit/rich_text.h"
#include "shop_fixture.h"
#include "shop_replies.h"

namespace {

using Type = KOTRIL_CardProperties::AAcard_Type;

// Checks the explanation boxes the shop opens, both from a row's info button and from the events
// that special and black card views raise. SetUp opens the shop with one animal (id 1) and one
// pack (id 2); a case then triggers an info and reads the box held in _messageBox. One box is open
// at a time, and the shop stays disabled until its OK is tapped.
class BazarInfo : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // The card list is registered after the general replies so that these two offers are the
        // ones the shop lists.
        ReplyShop(*server, Script(""));
        // A bear with attack 31 and defence 44 at most, and a pack.
        server->Reply(Script("bazar_get_cards.php"),
                      "<result><cards>"
                      "<card data=\"@1@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@31@44@0@0@0@1\" price=\"100\" "
                      "new=\"true\" legend=\"false\" incompatible=\"false\" file=\"f\"/>"
                      "<card data=\"@2@x@4542@ct@pack_common@bg_pack@3@4543@1@1@1@1@0@0@0@4543@0@1\" "
                      "price=\"300\" new=\"true\" legend=\"false\" incompatible=\"false\" file=\"f\"/>"
                      "</cards></result>");
        Open(true);
    }
    // Only positions the current filter shows are searched, so a card that is filtered out gives
    // nullptr just like an unknown id.
    GameObject* InfoOf(int id) {
        for (int p = 0; p < shop->VisibleCount(); ++p)
            if (shop->ItemAt(p)->_properties->ID() == id) return shop->RowOf(p)->Find("BazarInfo/ButtonInfo");
        return nullptr;
    }
    // Counts the boxes that exist in the scene, which also finds one that _messageBox no longer
    // points to.
    static int OpenBoxes() {
        return static_cast<int>(GameObject::FindObjectsOfType<KOTRIL_FormMessageBox>().size());
    }
    TextMesh* BoxTextMesh() const {
        return shop->_messageBox ? shop->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_text.Get()
                                 : nullptr;
    }
};

TEST_F(BazarInfo, AnAnimalsRowShowsWhatItReachesAsAnAdultAndAtMost) {
    GameObject* info = InfoOf(1);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->ActiveSelf());
    // The second line gives the maxima from the record: 44 for defence, 31 for attack. The third
    // number of each line matches half the sum of the other two, rounded down: (29 + 20) / 2 gives
    // 24 and (44 + 31) / 2 gives 37.
    Tap(info);
    // The labels carry colour tags the text mesh draws; the words are these.
    EXPECT_EQ(RichText::Plain(BoxText()), "Bear (Land)\n\n" + Text(2203) + " " + Text(2201) + ": 29, " +
                                              Text(2200) + ": 20, " + Text(2202) + ": 24\n" + Text(2204) +
                                              " " + Text(2201) + ": 44, " + Text(2200) + ": 31, " +
                                              Text(2202) + ": 37");
    TextMesh* text = BoxTextMesh();
    EXPECT_FLOAT_EQ(text->GetTransform().LocalPosition().y, 0.64f);
    // A box opened from a row is drawn at order 100, whereas one raised by a card view uses 5.
    EXPECT_EQ(shop->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_skin->sortingOrder, 100);
    EXPECT_FALSE(shop->Enabled());
    // Read and closed with OK alone.
    EXPECT_FALSE(shop->_messageBox->Find("NO")->ActiveSelf());
    EXPECT_FALSE(shop->_messageBox->Find("Avatar")->ActiveSelf());

    // While a box is open another row's info does nothing.
    GameObject* box = shop->_messageBox.Get();
    // Comparing the box object itself, not its text, shows that the tap neither replaced nor
    // reopened it.
    Tap(InfoOf(2));
    EXPECT_EQ(shop->_messageBox.Get(), box);
    TapBoxOK();
    EXPECT_TRUE(shop->Enabled());

    Tap(InfoOf(2));
    // 4543 is the text number carried in the pack's own record from SetUp.
    EXPECT_EQ(BoxText(), Text(4543));
    EXPECT_FLOAT_EQ(BoxTextMesh()->GetTransform().LocalPosition().y, 0.64f);
    TapBoxOK();

    // A special card's info takes the place of an open box.
    KOTRIL_CardSpecialEntity::OnInfoSpecialCard.Raise(Type::kSpecial_Power_1_Land);
    // The pointer is kept so that the next event can be seen to bring a new box. Unlike a row's
    // button, a card view's event is not turned away by an open box.
    box = shop->_messageBox.Get();
    KOTRIL_CardBlackEntity::OnInfoSpecialCard.Raise(Type::kBlack_Caos);
    ASSERT_NE(shop->_messageBox.Get(), box);
    EXPECT_EQ(BoxText(), Text(2136));
    // The replaced box needs a frame to disappear before the boxes in the scene are counted.
    Step();
    EXPECT_EQ(OpenBoxes(), 1);
    TapBoxOK();
    EXPECT_TRUE(shop->Enabled());
}

TEST_F(BazarInfo, AnAnimalsInfoNamesItsFamily) {
    const struct {
        const char* code;
        int family;  // 0: no family name
    } cases[] = {{"l", 30203}, {"a", 30206}, {"w", 30205}, {"f", 30204},
                 {"i", 30208}, {"p", 30207}, {"l1", 0},    {"bkfz", 0}};
    // The last two codes match no family exactly, so even "l1", which starts with the land letter,
    // must give the empty brackets of "Bear ()".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        KOTRIL_CardProperties record;
        ASSERT_GE(record.InitFromString(std::string("@1@m@4501@") + c.code +
                                        "@bear@bg_land@12@9@1@1@1.2@1.5@31@44@0@0@0@1"),
                  0);
        const std::string text = RichText::Plain(KOTRIL_BazarController::AnimalInfoText(record));
        // Only the heading, up to the first line break, is compared; the numbers below it are
        // covered by the row's case.
        EXPECT_EQ(text.substr(0, text.find('\n')), "Bear (" + (c.family ? Text(c.family) : "") + ")");
    }
}

TEST_F(BazarInfo, SpecialAndBlackViewsExplainTheirType) {
    const struct {
        Type type;
        int text;  // 0: no box
    } cases[] = {{Type::kSpecial_Power_1_Land, 2100},
                 {Type::kSpecial_Handicap_1_Opponent, 0},
                 {Type::kBlack_Caos, 2136},
                 {Type::kBlack_Zombie, 2135}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Special types go through the black view's event too, since the text is chosen by the
        // type and not by the sender. Each box is closed at the end of its round, so a box found
        // here belongs to this type.
        KOTRIL_CardBlackEntity::OnInfoSpecialCard.Raise(c.type);
        ASSERT_EQ(shop->_messageBox.Get() != nullptr, c.text != 0);
        if (!c.text) continue;
        EXPECT_EQ(BoxText(), Text(c.text));
        EXPECT_EQ(shop->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_skin->sortingOrder, 5);
        TapBoxOK();
        EXPECT_EQ(shop->_messageBox.Get(), nullptr);
    }
}

}  // namespace
