/*
 * Checks the functions that edit the offline deck text, mostly by handing them small XML documents
 * and comparing what comes back. Card and Deck build a document, the function under test returns a
 * result or nothing, and Dump shrinks a deck text to one short line for comparison. The Addcard
 * test takes another path: it goes through the static userDeck and the stored preferences, so it
 * prepares both before the call.
 */
#include "server/model/offline_deck.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/model/game_data.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/player_prefs.h"
#include "server/server_commands.h"

namespace {

std::string Card(int id, const char* grender, const char* name = "4001", const char* attack = "10") {
    return std::string("<card id=\"") + std::to_string(id) + "\" grender=\"" + grender + "\" id_text=\"" +
           name + "\" type=\"l\" animal_png=\"bear\" background_png=\"bg\" attack=\"" + attack +
           "\" defense=\"8\" exp=\"1\" multi_exppet=\"1\" multi_expadult=\"1\" multi_expevolved=\"1\" "
           "att_max=\"20\" def_max=\"16\" exp_progress=\"0\" feeding_count_bread=\"0\" "
           "feeding_count_water=\"0\" digital=\"1\"/>";
}

// The count is written as given, not worked out from the cards, so the caller must keep the two in
// step.
std::string Deck(const std::string& cards, int count) {
    return "<result><deck><cards count=\"" + std::to_string(count) + "\">" + cards +
           "</cards></deck></result>";
}

// "id:grender:attack ..." of the stored cards, then the count.
std::string Dump(const std::string& text) {
    // pugixml yields empty text for a missing attribute, so a lost value shows up as a gap such as
    // "1::10" rather than a crash.
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str())) return "unreadable";
    auto cards = doc.child("result").child("deck").child("cards");
    std::string out;
    for (auto c : cards.children("card"))
        out += std::string(c.attribute("id").value()) + ":" + c.attribute("grender").value() + ":" +
               c.attribute("attack").value() + " ";
    return out + "count=" + cards.attribute("count").value();
}

// These 17 values fill the attributes after id in the order Card writes them, from grender to
// digital. The id is absent because AddCard chooses it. The sixth value, 0, is the attack that
// Dump later prints.
const std::vector<std::string> kFields = {"s", "4101", "l1", "sp", "bgs", "0", "0", "1", "1",
                                          "1", "1",    "0",  "0",  "0",   "0", "0", "1"};

}  // namespace

TEST(OfflineDeck, OverwriteKeepsEveryCardSpecialsIncluded) {
    const auto doc = Deck(Card(1, "m") + Card(2, "S") + Card(3, "f"), 3);
    // The first line stops after attack, its seventh value, and is still applied: card 2 gets
    // attack 7 and its "S" becomes "s". Card 1 has no line and keeps attack 10, so cards are
    // matched by id and not by position.
    const auto edited = KOTRIL_OfflineDeck::OverwriteLines(
        doc, {"@2@s@4101@l1@sp@bg@7", "@3@f@4001@l@bear@bg@15@8@1@1.5@1@1@20@16@0@0@0@1"});
    ASSERT_TRUE(edited);
    EXPECT_EQ(Dump(*edited), "1:m:10 2:s:7 3:f:15 count=3");
}

TEST(OfflineDeck, OverwriteOfUnreadableDocumentGivesNothing) {
    // A readable document without a cards element is refused just like text that is no XML; the
    // caller gets no result rather than an empty deck.
    EXPECT_FALSE(KOTRIL_OfflineDeck::OverwriteLines("<result><deck/></result>", {"@1@m"}));
    EXPECT_FALSE(KOTRIL_OfflineDeck::OverwriteLines("not xml", {"@1@m"}));
}

TEST(OfflineDeck, RemoveCardTakesOneElementAndLowersCount) {
    const auto doc = Deck(Card(1, "m") + Card(2, "s"), 2);
    auto removed = KOTRIL_OfflineDeck::RemoveCard(doc, 2);
    ASSERT_TRUE(removed);
    EXPECT_EQ(Dump(*removed), "1:m:10 count=1");
    // An id that is not in the deck gives no result, which tells "nothing removed" apart from a
    // successful removal.
    EXPECT_FALSE(KOTRIL_OfflineDeck::RemoveCard(doc, 9));
}

TEST(OfflineDeck, AddCardTakesSmallestFreeId) {
    struct Case {
        std::string cards;
        int count;
        std::string line;
        std::string dump;
    };
    // With ids 1, 2 and 4 the gap at 3 is filled, but the new element goes to the end, so document
    // order need not be id order. Without a gap the next id is 4, and an empty deck starts at 1.
    const std::vector<Case> cases = {
        {Card(1, "m") + Card(2, "m") + Card(4, "m"), 3, "@3@s@4101", "1:m:10 2:m:10 4:m:10 3:s:0 count=4"},
        {Card(1, "m") + Card(2, "m") + Card(3, "m"), 3, "@4@s@4101", "1:m:10 2:m:10 3:m:10 4:s:0 count=4"},
        {"", 0, "@1@s@4101", "1:s:0 count=1"},
    };
    for (const auto& c : cases) {
        const auto added = KOTRIL_OfflineDeck::AddCard(Deck(c.cards, c.count), kFields);
        ASSERT_TRUE(added);
        // The returned line is the chosen id followed by the 17 fields, each with a leading "@".
        EXPECT_EQ(added->line, c.line + "@l1@sp@bgs@0@0@1@1@1@1@0@0@0@0@0@1");
        EXPECT_EQ(Dump(added->doc), c.dump);
    }
}

TEST(OfflineDeck, AddCardRefusesWrongFieldCountOrUnreadableDeck) {
    // Dropping the last field leaves 16 values, one short of what a card needs.
    auto shortFields = kFields;
    shortFields.pop_back();
    EXPECT_FALSE(KOTRIL_OfflineDeck::AddCard(Deck("", 0), shortFields));
    EXPECT_FALSE(KOTRIL_OfflineDeck::AddCard("", kFields));
    EXPECT_FALSE(KOTRIL_OfflineDeck::AddCard("<result/>", kFields));
}

TEST(OfflineDeck, AddcardWithoutAGameStateKeepsTheCardInTheStoredDeck) {
    HeadlessDriver driver;
    PlayerPrefs::UseMemoryStore();
    // The deck in memory is static and may hold text from an earlier test. Emptying it makes
    // Addcard work from the stored preferences set below.
    KOTRIL_GameData::userDeck.clear();
    PlayerPrefs::SetString("user_deck", Deck(Card(1, "m"), 1));
    ASSERT_FALSE(KOTRIL_GameData::Instance());
    const std::string line = KOTRIL_ServerCommands::Addcard(kFields);
    EXPECT_EQ(line, "@2@s@4101@l1@sp@bgs@0@0@1@1@1@1@0@0@0@0@0@1");
    EXPECT_EQ(Dump(*KOTRIL_ServerCommands::StoredDeckText()), "1:m:10 2:s:0 count=2");
    // Addcard may leave its text in the static deck, so it is emptied again for the tests that
    // follow.
    KOTRIL_GameData::userDeck.clear();
}

TEST(OfflineDeck, LeastOwnedBlackPicksFirstOfTheFewest) {
    const std::vector<std::string> blacks = {"@b@1@bkcs", "@b@2@bkdb", "@b@3@bkdp", "@b@4@bkfz"};
    EXPECT_EQ(KOTRIL_OfflineDeck::LeastOwnedBlack({}, blacks), 0);
    // The result is an index into blacks, matched by the number after "@b@". Names 1 to 3 are
    // owned once and 4 not at all, so index 3 wins. In the next call 1 is owned twice and the
    // others once, so the tie goes to the first of them, index 1. An empty list gives -1.
    EXPECT_EQ(KOTRIL_OfflineDeck::LeastOwnedBlack({"1", "2", "3"}, blacks), 3);
    EXPECT_EQ(KOTRIL_OfflineDeck::LeastOwnedBlack({"1", "1", "2", "3", "4"}, blacks), 1);
    EXPECT_EQ(KOTRIL_OfflineDeck::LeastOwnedBlack({"1"}, {}), -1);

    // Both "b" and "B" count as black, and the names come from id_text, not from the card id.
    const auto doc = Deck(Card(1, "b", "7") + Card(2, "m", "8") + Card(3, "B", "9"), 3);
    EXPECT_EQ(KOTRIL_OfflineDeck::BlackCardNames(doc), (std::vector<std::string>{"7", "9"}));
}

TEST(OfflineDeck, BotCardLinesOfOneOwner) {
    const std::string bots =
        "<result><bot><cards value=\"@m@1@l@a@b@1@2@3@4@5@6@7@8@9@10@11@ 5; \"/>"
        "<cards value=\"@f@2@w@a@b@1@2@3@4@5@6@7@8@9@10@11@6;\"/></bot>"
        "<cards value=\"@m@3@l@a@b@1@2@3@4@5@6@7@8@9@10@5\"/>"  // too short: skipped
        "<x><cards value=\"@@m@ 4 @l@a@b@1@2@3@4@5@6@7@8@9@10@11@5\"/></x></result>";
    // The last field is the owner: it is compared without blanks and the closing semicolon, then
    // cut from the returned line. The match is found below bot as well as below x. In the fourth
    // entry the doubled "@" and the blanks around 4 disappear too.
    auto lines = KOTRIL_OfflineDeck::BotCardLines(bots, "5");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"@m@1@l@a@b@1@2@3@4@5@6@7@8@9@10@11",
                                                "@m@4@l@a@b@1@2@3@4@5@6@7@8@9@10@11"}));
    // An empty owner gives an empty list, whereas a document with another root gives no list at
    // all; callers can tell the two apart.
    EXPECT_TRUE(KOTRIL_OfflineDeck::BotCardLines(bots, "")->empty());
    EXPECT_FALSE(KOTRIL_OfflineDeck::BotCardLines("<other/>", "5"));
}

TEST(OfflineDeck, UsableEntriesDropEmptyAndComments) {
    // An entry of blanks is dropped like an empty one, and the rest keep their order.
    EXPECT_EQ(KOTRIL_OfflineDeck::UsableEntries({"", "#x", "@m@1", " ", "@f@2"}),
              (std::vector<std::string>{"@m@1", "@f@2"}));
}
