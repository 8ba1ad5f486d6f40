/*
 * Turns parsed replies and player records into one line of text, and loads stored reply texts to
 * feed the parsers. DumpReply goes through the optional parts of a result in a fixed order and
 * writes a word or more for each one present, using DumpAvatar for the player records inside. An
 * unexpected part therefore breaks a comparison just as a missing one does.
 */
#pragma once
// A short text of everything a parsed reply holds, so one expected line checks a whole outcome.
#include <fstream>
#include <sstream>
#include <string>

#include "server/model/server_protocol.h"

// The online, gold and bot marks appear only when set. The dungeon mark is not written at all, so
// two records that differ only in it give the same text.
inline std::string DumpAvatar(const KOTRIL_ServerProtocol::AVATAR& a) {
    std::ostringstream out;
    out << a._id << ":" << a._name << " g" << a._grender << " exp" << a._exp << " v" << a._version << " h"
        << a._index_head << " b" << a._index_body << " l" << a._index_legs << " hr" << a._index_hair << " gd"
        << a._index_gadget << " c" << a._index_color << " w" << a._challenge_win << " d" << a._challenge_draw
        << " lo" << a._challenge_lose << (a._online ? " on" : "") << (a._gold ? " gold" : "")
        << (a._isBot ? " bot" : "");
    return out.str();
}

inline std::string DumpReply(const KOTRIL_ServerProtocol::Result& r) {
    // No result gives "none", while a result without any of the parts below gives "empty" at the
    // end, so the two cases stay distinct.
    if (!r) return "none";
    std::ostringstream out;
    if (r->_xml) out << "xml(" << r->_xml->_error << ") ";
    if (r->_message) out << "message ";
    if (r->_error) out << "error " << r->_error->_id << " ";
    if (r->_thereAreIncompatibleCards) out << "incompatible ";
    // The player and its avatar are followed without a check, so a login part must hold both.
    if (r->_login) out << "login " << DumpAvatar(*r->_login->_player->_avatar) << " ";
    if (r->_deck) {
        out << "deck[";
        for (const auto& line : r->_deck->_cards) out << line << ";";
        out << "] ";
    }
    if (r->_update) out << "update " << r->_update->_count << " ";
    if (r->_register) out << "register " << (r->_register->_done ? "done " : "refused ");
    if (r->_createMatch) out << "match " << r->_createMatch->_id << " ";
    if (r->_infoMatch)
        out << "info " << r->_infoMatch->_user_id1 << ":" << r->_infoMatch->_user_name1 << " "
            << r->_infoMatch->_user_id2 << ":" << r->_infoMatch->_user_name2 << " ";
    if (r->_gameCards) out << "cards " << r->_gameCards->_cards.size() << " ";
    if (r->_gameResult) out << "saved ";
    if (r->_closeMatch) out << "closed ";
    if (r->_specialCard) out << "special " << r->_specialCard->_card << " ";
    if (r->_animalCard) out << "animal " << r->_animalCard->_card << " ";
    if (r->_blackCard) out << "black " << r->_blackCard->_card << " ";
    if (r->_filterMatch) {
        out << "matches[";
        for (const auto& m : r->_filterMatch->_matches)
            out << m._matchId << " " << m._user1_id << ":" << m._user1_name << " " << m._user1_score << " v"
                << m._version1 << " - " << m._user2_id << ":" << m._user2_name << " " << m._user2_score
                << " v" << m._version2 << " " << m._date << ";";
        out << "] ";
    }
    if (r->_hallAvatars) {
        out << "avatars " << r->_hallAvatars->_avatars.size() << " ";
        if (r->_hallAvatars->_userAvatar) out << "own " << DumpAvatar(*r->_hallAvatars->_userAvatar) << " ";
    }
    std::string text = out.str();
    // Each part ends in one space, so one character is dropped: "saved closed " becomes "saved
    // closed".
    if (!text.empty()) text.pop_back();
    return text.empty() ? "empty" : text;
}

// Binary mode keeps the line endings as stored. A file that cannot be opened gives an empty string
// and no error.
inline std::string ReplyFixture(const std::string& name) {
    std::ifstream in(std::string(KOTRIL_TEST_DATA_DIR) + "/replies/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
