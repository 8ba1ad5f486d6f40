// The catalogue: offers read from the reply, the prices after discount, the offers skipped, the failures
// that lead back to the hall, the first filter, and the listing under a filter mission.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "platform/toolkit/sprite.h"
#include "server/request.h"
#include "shop/bazar_controller.h"
#include "shop/pieces/bazar_buy_cards.h"
#include "shop_fixture.h"
#include "shop_replies.h"

namespace {

using Shop = KOTRIL_BazarController;

// Builds one catalogue entry. The data attribute holds the card line, with the id and then the
// family after the first @ marks; price, discount and flags are separate attributes supplied by
// the caller.
std::string Offer(const std::string& attributes, int id = 1, const std::string& family = "m") {
    return "<card data=\"@" + std::to_string(id) + "@" + family +
           "@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1\" " + attributes + "/>";
}
// The flags and file name an offer needs besides its price. Leaving out "new" or "file" gets the
// offer skipped, so cases add this text unless they test just that.
const std::string kPlain = "new=\"false\" legend=\"false\" incompatible=\"false\" file=\"f\"";

TEST(BazarCatalogue, PricesAndSkippedOffers) {
    // The discount is a percentage and a half coin is rounded up: 7 at 50 % is 3.5 and costs 4,
    // 150 at 10 % costs 135. A missing or empty discount means none. A full discount gives a valid
    // price of 0, which is why -1 marks the skipped rows. A discount outside 0 to 100, a negative
    // price or unreadable text drops the offer, and so does the incompatible flag.
    struct Case {
        std::string attributes;
        int price;  // -1: skipped
    } cases[] = {
        {"price=\"150\" discount=\"10\" " + kPlain, 135},
        {"price=\"7\" discount=\"50\" " + kPlain, 4},
        {"price=\"7\" discount=\"0\" " + kPlain, 7},
        {"price=\"7\" " + kPlain, 7},
        {"price=\"7\" discount=\"\" " + kPlain, 7},
        {"price=\"100\" discount=\"100\" " + kPlain, 0},
        {"price=\"90\" discount=\"150\" " + kPlain, -1},
        {"price=\"90\" discount=\"-10\" " + kPlain, -1},
        {"price=\"-5\" " + kPlain, -1},
        {"price=\"x\" " + kPlain, -1},
        {"price=\"9\" discount=\"ten\" " + kPlain, -1},
        {"price=\"9\" new=\"maybe\" legend=\"false\" incompatible=\"false\" file=\"f\"", -1},
        {"price=\"9\" legend=\"false\" incompatible=\"false\" file=\"f\"", -1},     // no "new"
        {"price=\"9\" new=\"false\" legend=\"false\" incompatible=\"false\"", -1},  // no "file"
        {"price=\"9\" new=\"TRUE\" legend=\"False\" incompatible=\"true\" file=\"f\"", -1},
    };
    for (const Case& c : cases) {
        int error = 0;
        auto offers =
            Shop::ParseCatalogue("<result><cards>" + Offer(c.attributes) + "</cards></result>", &error);
        // A skipped offer is not a failed reply: the error stays 0, so one bad entry cannot close
        // the whole shop.
        EXPECT_EQ(error, 0) << c.attributes;
        if (c.price < 0) {
            EXPECT_TRUE(offers.empty()) << c.attributes;
        } else {
            ASSERT_EQ(offers.size(), 1u) << c.attributes;
            EXPECT_EQ(offers[0]._price, c.price) << c.attributes;
        }
    }
    // A card line that does not read, or reads without a family, is no offer.
    for (const char* line : {"@1@q@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1", "@1@m@4501@l@bear",
                             "@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1",
                             "@x@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1"}) {
        int error = 0;
        // The lines fail for different reasons: an unknown family, a line cut short, a missing id
        // and an id that is not a number. Price and flags are good here, so the card line alone
        // causes the refusal.
        auto offers = Shop::ParseCatalogue("<result><cards><card data=\"" + std::string(line) +
                                               "\" price=\"5\" " + kPlain + "/></cards></result>",
                                           &error);
        EXPECT_TRUE(offers.empty()) << line;
    }
    // Replies that fail, and those that are only empty.
    int error = 0;
    // Text that is not XML reports -1, the same code as an error element whose id is not a number.
    // A readable id such as -3 is passed on unchanged.
    EXPECT_TRUE(Shop::ParseCatalogue("not xml <", &error).empty());
    EXPECT_EQ(error, -1);
    Shop::ParseCatalogue(
        "<result><error id=\"-3\"/><cards>" + Offer("price=\"1\" " + kPlain) + "</cards></result>", &error);
    EXPECT_EQ(error, -3);
    Shop::ParseCatalogue("<result><error id=\"zz\"/></result>", &error);
    EXPECT_EQ(error, -1);
    // The error variable still holds -1 from the call before, so the 0 checked afterwards shows
    // that ParseCatalogue writes it on success too. A different root element counts as an empty
    // catalogue, not as a failure.
    EXPECT_TRUE(
        Shop::ParseCatalogue("<other><cards>" + Offer("price=\"1\" " + kPlain) + "</cards></other>", &error)
            .empty());
    EXPECT_EQ(error, 0);
}

// A pack holds 3 cards, or 5: a pack line of any other count is left out when the catalogue is read, so
// that nothing is ever charged for it, and the opening's readers refuse such a count before they make
// room for it.
TEST(BazarCatalogue, APackOfACountNoPackHasIsNotSold) {
    for (const char* count : {"3", "5", "0", "1", "4", "6", "-3", "2147483647"}) {
        SCOPED_TRACE(count);
        // The count is the field after the background name. The largest int is among the values
        // tried because a reader that reserved space from it would fail before reading any card.
        const std::string pack = "<card data=\"@9@x@4542@ct@pack_common@bg_pack@" + std::string(count) +
                                 "@4543@1@1@1@1@0@0@0@4543@0@1\" price=\"100\" " + kPlain + "/>";
        int error = 0;
        const auto offers = Shop::ParseCatalogue("<result><cards>" + pack + "</cards></result>", &error);
        const bool sold = std::string(count) == "3" || std::string(count) == "5";
        EXPECT_EQ(offers.size(), sold ? 1u : 0u);
    }
    // One card is enough for a reply to be read for a pack of 3, so the refusals below come from
    // the requested count and not from the number of cards sent.
    const std::string reply =
        "<result><card value=\"@901@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1\"/></result>";
    EXPECT_TRUE(KOTRIL_BazarBuyCards::ReadPackReply(reply, 3).has_value());
    EXPECT_FALSE(KOTRIL_BazarBuyCards::ReadPackReply(reply, 2147483647).has_value());
    EXPECT_FALSE(KOTRIL_BazarBuyCards::ReadPackReply(reply, -1).has_value());
    // PickOffline reports a refused count with an empty list, where ReadPackReply returns no
    // value.
    EXPECT_TRUE(KOTRIL_BazarBuyCards::PickOffline("ct", 2147483647).empty());
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the screen tests need a fixture name
// other than BazarCatalogue.
class BazarCatalogueScreen : public ShopFixture {};

TEST_F(BazarCatalogueScreen, OnlineCatalogueListsTheAcceptedOffersInOrderAndOpensOnTheNewOnes) {
    ReplyShop(*server, Script(""));
    Open(true);
    const auto requests = server->RequestsTo(Script("bazar_get_cards.php"));
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].form.size(), 1u);
    EXPECT_EQ(requests[0].form[0].first, "version");
    EXPECT_EQ(requests[0].form[0].second, KOTRIL_Request::VersionText());
    // The version must be written with a decimal point whatever the number format in use, hence no
    // comma.
    EXPECT_EQ(requests[0].form[0].second.find(','), std::string::npos);

    // The incompatible frog (103) and every malformed offer are gone; the others keep their order.
    std::vector<int> ids;
    std::vector<int> prices;
    for (const auto& offer : shop->_cards) {
        KOTRIL_CardProperties record;
        // InitFromString returns the id read from the card line, so the ids are compared in
        // catalogue order without relying on the list on screen.
        ids.push_back(record.InitFromString(offer._data));
        prices.push_back(offer._price);
    }
    EXPECT_EQ(ids, (std::vector<int>{101, 102, 104, 105, 106, 113}));
    EXPECT_EQ(prices, (std::vector<int>{135, 4, 60, 80, 70, 100}));
    EXPECT_EQ(shop->_filter, Shop::kByNew);
    // Of the six accepted offers 101 is the one marked new, so the opening filter shows it alone
    // while _cards keeps them all.
    EXPECT_EQ(ListIds(), (std::vector<int>{101}));
    EXPECT_TRUE(RunUntil([this] { return !shop->_loadingClosed; }, 3));
    // The balance came from the server.
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, 1000);
    EXPECT_EQ(server->RequestsTo(Script("get_coins.php")).at(0).Field("user_id"), "7");
}

TEST_F(BazarCatalogueScreen, OfflineStoreOpensOnItsNewOffers) {
    Open(false);
    ASSERT_GE(shop->_cards.size(), 15u);
    EXPECT_EQ(shop->_allItems.size(), shop->_cards.size());
    EXPECT_EQ(shop->_filter, Shop::kByNew);
    // Needed before the loop, which would pass without checking anything if no item were listed.
    ASSERT_FALSE(ListIds().empty());
    for (int p = 0; p < shop->VisibleCount(); ++p) EXPECT_TRUE(shop->ItemAt(p)->_bazarInfo._new);
    EXPECT_EQ(shop->_cards[0]._price, 135);
    EXPECT_EQ(KOTRIL_BazarUserMonay::_coins, 1000);
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(BazarCatalogueScreen, FailedCataloguesShowBox39AndLeadToTheHall) {
    // Covers the ways a catalogue can fail: text that does not parse, an error reported by the
    // server, and an HTTP status of 500. All must end in the same box, with no items built.
    for (const char* reply : {"this is no xml <", "<result><error id=\"-1\"/></result>", ""}) {
        SCOPED_TRACE(reply);
        server->Reply(Script("bazar_get_cards.php"), reply);
        if (std::string(reply).empty()) server->Fail(Script("bazar_get_cards.php"), 500);
        Open(true);
        ASSERT_NE(shop->_messageBox.Get(), nullptr);
        EXPECT_EQ(BoxText(), Text(39));
        EXPECT_EQ(shop->_messageBox->GetComponent<KOTRIL_FormMessageBox>()->_skin->sortingOrder, 100);
        EXPECT_TRUE(shop->_allItems.empty());
        TapBoxOK();
        // The scene changes some time after the tap, so it is awaited and not checked at once.
        ASSERT_TRUE(RunUntil([] { return SceneManager::CurrentScene() == "FakeMainMenu"; }, 2));
    }
}

TEST_F(BazarCatalogueScreen, NoNewOfferOpensOnTheCommonsAndAnEmptyCatalogueOnNothing) {
    // Neither offer is new, so the shop falls back to the commons, where card 1 of family m is
    // listed and card 2 of family s is not.
    server->Reply(Script("bazar_get_cards.php"), "<result><cards>" + Offer("price=\"5\" " + kPlain, 1) +
                                                     Offer("price=\"5\" " + kPlain, 2, "s") +
                                                     "</cards></result>");
    Open(true);
    EXPECT_EQ(shop->_filter, Shop::kByComuni);
    EXPECT_EQ(ListIds(), (std::vector<int>{1}));

    // An error id of 0 counts as no error. These replies leave the shop open with no filter chosen
    // and no box, unlike the failures that send the player back to the hall.
    for (const char* reply :
         {"<result><error id=\"0\"/></result>", "<result><cards/></result>", "<other/>"}) {
        server->Reply(Script("bazar_get_cards.php"), reply);
        Open(true);
        EXPECT_EQ(shop->_filter, Shop::kNone) << reply;
        EXPECT_EQ(shop->_messageBox.Get(), nullptr) << reply;
        EXPECT_FALSE(shop->_loadingClosed) << reply;
    }
}

TEST_F(BazarCatalogueScreen, FilterMissionListsOnlyItsTypesSpecialsAndBlacks) {
    auto mission = std::make_unique<KOTRIL_DungeonMenu::Mission>();
    mission->_type = DungeonMissionType::kNormalFilterCard;
    mission->_filterCardType1 = 1;
    mission->_filterCardType2 = 3;
    // Ownership of the mission passes to KOTRIL_DungeonMenu. It has to be set before Open, so that
    // the first listing is already made under it.
    KOTRIL_DungeonMenu::SetCurrentMission(std::move(mission));
    // Every card here is marked new, so the opening filter lets them all through and whatever is
    // absent from the list was removed by the mission.
    auto card = [](int id, const std::string& tail) {
        return "<card data=\"@" + std::to_string(id) + tail + "\" price=\"5\" new=\"true\" " +
               "legend=\"false\" incompatible=\"false\" file=\"f\"/>";
    };
    server->Reply(Script("bazar_get_cards.php"),
                  "<result><cards>" + card(1, "@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1") +
                      card(2, "@m@4503@a@frog@bg_amphibia@7@9@1@1@1.2@1.5@14@16@0@0@0@1") +
                      card(3, "@f@4506@w@octopus@bg_water@9@9@1@1@1.2@1.5@16@16@0@0@0@1") +
                      card(4, "@s@4525@l1@sp_land@bg_special@1@1@1@1@1@1@0@0@0@0@0@1") +
                      card(5, "@b@4535@bkcs@bk_caos@bg_black@0@0@1@1@1@1@0@0@0@3@3@1") +
                      card(6, "@m@4507@f@eagle@bg_flying@12@6@1@1@1.2@1.5@21@11@0@0@0@1") +
                      "</cards></result>");
    Open(true);
    // The mission narrows the listing and not the catalogue: all six offers are kept. Types 1 and
    // 3 admit the bear (l) and the octopus (w), the s and b cards pass whatever their type, and
    // the frog (a) and the eagle (f) are left out.
    EXPECT_EQ(shop->_cards.size(), 6u);
    EXPECT_EQ(ListIds(), (std::vector<int>{1, 3, 4, 5}));
}

}  // namespace
