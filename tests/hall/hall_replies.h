#pragma once
// What the fake server answers for the hall's requests after a logon: the own avatar, the deck (no
// incompatible cards), a card count of 12, `players` from tests/data/replies/hall.xml (12 players; the parser
// keeps 11), rank and ping.
#include <fstream>
#include <map>
#include <sstream>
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

// A file under tests/data as text.
inline std::string ReadTestData(const std::string& name) {
    std::ifstream in(std::string(KOTRIL_TEST_DATA_DIR) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A whole online visit: no changed version, the login of replies/login.xml, coins, what follows the logon,
// the in-progress (-1) and waiting (0) match lists by filter, and the removal of a match.
inline void ReplyOnlineHallVisit(FakeServer& server, const std::string& scripts) {
    server.Reply(scripts + "alert_version_changed.php", "<result><changed_version value=\"false\"/></result>");
    server.ReplyFile(scripts + "login.php", "replies/login.xml");
    server.Reply(scripts + "get_coins.php", "<result><error id=\"0\"/><coins value=\"50\"/></result>");
    ReplyHallAfterLogon(server, scripts);
    const std::map<std::string, std::string> byFilter = {
        {"-1", ReadTestData("replies/match_filter_in_progress.xml")},
        {"0", ReadTestData("replies/match_filter_waiting.xml")}};
    server.Handle(scripts + "match_filter.php", [byFilter](const FakeRequest& r) {
        const auto it = byFilter.find(r.Field("filter").value_or(""));
        return it == byFilter.end() ? FakeResponse{404, ""} : FakeResponse{200, it->second};
    });
    server.ReplyFile(scripts + "match_delete.php", "replies/match_delete.xml");
}
