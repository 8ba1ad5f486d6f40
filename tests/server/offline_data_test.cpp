// The built-in offline replies must read the way the offline requests expect them.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>

#include "platform/formats/embedded_files.h"
#include "server/model/offline_deck.h"

namespace {

// Scans the built-in file table for an exact path match and copies the bytes by their recorded
// size, so the data needs no terminating zero.
std::string Embedded(const std::string& path) {
    for (std::size_t i = 0; i < kotril_embedded::kFileCount; ++i)
        if (path == kotril_embedded::kFiles[i].path)
            return std::string(reinterpret_cast<const char*>(kotril_embedded::kFiles[i].data),
                               kotril_embedded::kFiles[i].size);
    // ADD_FAILURE marks the test failed but lets it run on. The empty text returned next then
    // fails the caller's load_string assertion, which ends that test.
    ADD_FAILURE() << "missing resource " << path;
    return "";
}

}  // namespace

TEST(OfflineData, StarterDecksAreCompleteDeckReplies) {
    const auto& names = KOTRIL_OfflineDeck::CardAttributes();
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        pugi::xml_document doc;
        ASSERT_TRUE(
            doc.load_string(Embedded("Xmls/starter decks/" + std::to_string(n) + "_user_cards").c_str()));
        auto cards = doc.child("result").child("deck").child("cards");
        int count = 0, animals = 0, specials = 0, blacks = 0;
        std::set<std::string> categories;
        for (auto card : cards.children("card")) {
            ++count;
            // Ids must run 1, 2, 3 and so on in document order, so a gap, a duplicate or a swapped
            // pair fails here.
            EXPECT_EQ(card.attribute("id").as_int(), count);
            std::size_t i = 0;
            // Attribute order matters, not just presence: the n-th attribute must carry the n-th
            // name. One attribute too many makes names.at(i) throw instead of reading past the
            // list.
            for (auto a = card.first_attribute(); a; a = a.next_attribute(), ++i)
                ASSERT_EQ(a.name(), names.at(i));
            // Catches attributes missing at the end, which the loop above cannot notice because it
            // stops at the last one present.
            EXPECT_EQ(i, names.size());
            const std::string g = card.attribute("grender").value();
            if (g == "m" || g == "f") {
                ++animals;
                categories.insert(card.attribute("type").value());
            }
            specials += g == "s";
            blacks += g == "b";
        }
        EXPECT_EQ(cards.attribute("count").as_int(), count);
        EXPECT_GE(animals, 5);
        // The set holds the distinct type values of the "m" and "f" cards, so five animals of one
        // type count as 1 and fail.
        EXPECT_GE(categories.size(), 3u);
        EXPECT_GE(specials, 2);
        EXPECT_EQ(blacks, 1);
    }
}

TEST(OfflineData, EveryHallPlayerHasSevenBotCards) {
    pugi::xml_document hall;
    ASSERT_TRUE(hall.load_string(Embedded("Xmls/hall").c_str()));
    const auto bots = Embedded("Xmls/bot_cards");
    int players = 0;
    for (auto p : hall.child("result").child("players").children("player")) {
        ++players;
        auto lines = KOTRIL_OfflineDeck::BotCardLines(bots, p.attribute("player_id").value());
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), 7u) << p.attribute("player_id").value();
    }
    EXPECT_GE(players, 5);
}

TEST(OfflineData, LoginReplyNamesAPlayerOtherThanNone) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Embedded("Xmls/user").c_str()));
    auto player = doc.child("result").child("login").child("player");
    // The default of -1 makes a missing id fail, while 0 still passes as a player.
    EXPECT_GE(player.attribute("id").as_int(-1), 0);
    EXPECT_TRUE(player.child("avatar"));
}
