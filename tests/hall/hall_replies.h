#pragma once
// What the fake server answers for the hall's requests after a logon: the own avatar, the deck (no
// incompatible cards), a card count of 12, `players` from tests/data/replies/hall.xml (12 players; the parser
// keeps 11), rank and ping.
#include <string>

#include "support/fake_server.h"

inline void ReplyHallAfterLogon(FakeServer& server, const std::string& scripts, int players = 11) {
    server.ReplyFile(scripts + "get_avatar.php", "replies/get_avatar.xml");
    server.ReplyFile(scripts + "deck.php", "replies/hall_deck.xml");
    server.ReplyFile(scripts + "get_count_cards.php", "replies/count_cards.xml");
    if (players > 0)
        server.ReplyFile(scripts + "hall.php", "replies/hall.xml");
    else
        server.Reply(scripts + "hall.php", "<result><error id=\"0\"/><players/></result>");
    server.Reply(scripts + "rank_update.php", "<result><error id=\"0\"/></result>");
    server.Reply(scripts + "avatar_ping.php", "<result><error id=\"0\"/></result>");
}
