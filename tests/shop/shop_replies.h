#pragma once
// What the fake server answers for the shop: the catalogue of replies/bazar_get_cards.xml, an accepted
// purchase, a balance of 1000 coins, the coin removal and addition, a pack reply of three cards, and the
// player's deck (which a purchase reads before it asks for anything, to tell later what came).
#include <string>

#include "support/fake_server.h"

inline void ReplyShop(FakeServer& server, const std::string& scripts,
                      const std::string& catalogue = "replies/bazar_get_cards.xml") {
    server.ReplyFile(scripts + "bazar_get_cards.php", catalogue);
    server.ReplyFile(scripts + "bazar_buy_card.php", "replies/bazar_buy_card.xml");
    server.ReplyFile(scripts + "get_coins.php", "replies/bazar_coins.txt");
    server.Reply(scripts + "remove_coins.php", "<result><error id=\"0\"/></result>");
    server.Reply(scripts + "add_coins.php", "<result><error id=\"0\"/></result>");
    server.ReplyFile(scripts + "deck_bazar.php", "replies/deck_bazar_3.xml");
    server.ReplyFile(scripts + "deck.php", "replies/hall_deck.xml");
}
