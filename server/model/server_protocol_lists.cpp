// The hall's list replies: challenges, leaderboard, player list and carousel.
#include <cctype>

#include "core/model/game_data.h"
#include "foundation/float.h"
#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"
#include "server/model/protocol_reader.h"
#include "server/model/server_protocol.h"

using P = KOTRIL_ServerProtocol;

namespace {

// The most players the carousel takes; entries after that are not read.
constexpr int kCarouselSize = 11;

std::string Lower(std::string s) {
    // tolower needs a value in the unsigned char range; passing a negative char would be undefined
    // behaviour.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An optional decimal: `fallback` when absent or empty; one that does not read is no result.
float OptionalDecimal(pugi::xml_node node, const char* name, float fallback) {
    const auto text = ProtocolReader::Optional(node, name);
    if (!text || text->empty()) return fallback;
    return ProtocolReader::Decimal(node, name);
}

// The fields the player list and the carousel share. False for an entry left out.
bool ReadPlayer(pugi::xml_node player, bool skipEmptyName, bool withScores, P::AVATAR& avatar) {
    // These texts are fetched before an entry can be skipped, so a missing attribute voids the
    // whole reply even for an entry that would be left out.
    const std::string id = ProtocolReader::Text(player, "player_id");
    avatar._name = ProtocolReader::Text(player, "player_name");
    const std::string sex = ProtocolReader::Text(player, "player_sex");
    const std::string exp = ProtocolReader::Text(player, "player_exp");
    const std::string hair = ProtocolReader::Text(player, "player_avatar_hair");
    const std::string face = ProtocolReader::Text(player, "player_avatar_face");
    const std::string dressup = ProtocolReader::Text(player, "player_avatar_dressup");
    const std::string dressdown = ProtocolReader::Text(player, "player_avatar_dressdown");
    const std::string gadget = ProtocolReader::Text(player, "player_avatar_gadget");
    const std::string color = ProtocolReader::Text(player, "player_color");
    // Comes before the numbers are read, so a nameless entry with a malformed number is dropped
    // without harming the list.
    if (skipEmptyName && avatar._name.empty()) return false;

    avatar._version = OptionalDecimal(player, "player_game_version", 0.0f);
    const auto bot = ProtocolReader::Optional(player, "player_bot");
    // The word true in any letter case counts; an absent or different text means false.
    avatar._isBot = bot && Lower(*bot) == "true";
    // Anything but 0 counts as set, an empty text included; an absent attribute is taken as 0.
    avatar._online = ProtocolReader::Optional(player, "player_online").value_or("0") != "0";
    avatar._gold = ProtocolReader::Optional(player, "player_gold").value_or("0") != "0";
    if (withScores) {
        avatar._challenge_win = ProtocolReader::Int(player, "player_win");
        avatar._challenge_draw = ProtocolReader::Int(player, "player_draw");
        avatar._challenge_lose = ProtocolReader::Int(player, "player_lose");
    }
    // An empty id is tested only here, after version and scores, so a bad number in those still
    // voids the reply.
    if (id.empty()) return false;

    avatar._id = ProtocolReader::Int(player, "player_id");
    // Beyond the int range the number is as unreadable as a malformed one.
    const Parsed<int> level = Number::ToInt(ProtocolReader::Decimal(player, "player_exp"));
    if (!level.Ok()) throw ProtocolReader::NoResult{"out of range number player_exp of player"};
    avatar._exp = level.value;
    // The reply's dressup, dressdown and face become the body, legs and head indexes. Unlike in
    // login, an absent one is an error.
    avatar._index_body = ProtocolReader::Int(player, "player_avatar_dressup");
    avatar._index_legs = ProtocolReader::Int(player, "player_avatar_dressdown");
    avatar._index_gadget = ProtocolReader::Int(player, "player_avatar_gadget");
    avatar._index_hair = ProtocolReader::Int(player, "player_avatar_hair");
    avatar._index_head = ProtocolReader::Int(player, "player_avatar_face");
    avatar._index_color = ProtocolReader::Int(player, "player_color");
    // m or M gives 1; any other text, empty included, gives 2.
    avatar._grender = Lower(sex) == "m" ? 1 : 2;
    return true;
}

}  // namespace

// A missing matches element gives no result, while an empty one gives a record with an empty list.
P::Result KOTRIL_ServerProtocol::Parse_CommandFilterMatch(const std::string& text) {
    return ReadReply(text, "Error match command", "Error match command", [](ProtocolReader& r) {
        const pugi::xml_node matches = r.Result().child("matches");
        if (!matches) {
            r.out = nullptr;
            return;
        }
        auto record = std::make_shared<FILTER_MATCH>();
        for (const pugi::xml_node match : matches.children("match")) {
            FILTER_MATCH::Data data;
            data._user1_id = ProtocolReader::Int(match, "player1_id");
            data._user1_name = ProtocolReader::Text(match, "player1_name");
            data._user2_id = ProtocolReader::Int(match, "player2_id");
            data._user2_name = ProtocolReader::Text(match, "player2_name");
            data._matchId = ProtocolReader::Int(match, "match_id");
            // An empty score is stored as 0, while a missing attribute or a malformed number voids
            // the whole list.
            data._user1_score = ProtocolReader::IntOrZeroWhenEmpty(match, "player1_score");
            data._user2_score = ProtocolReader::IntOrZeroWhenEmpty(match, "player2_score");
            data._version1 = OptionalDecimal(match, "player1_version", 0.0f);
            data._version2 = OptionalDecimal(match, "player2_version", 0.0f);
            data._date = ProtocolReader::Optional(match, "date").value_or("");
            record->_matches.push_back(std::move(data));
        }
        r.out->_filterMatch = std::move(record);
    });
}

// Builds the leaderboard and, when needed, a separate entry for the local player. count is
// captured by value and serves only the comparison with the own place; it does not limit the
// number of entries read.
P::Result KOTRIL_ServerProtocol::Parse_CommandFilterClassifica(const std::string& args, int count) {
    return ReadReply(
        args, "Error parse command avatar", "Error parse command avatar", [count](ProtocolReader& r) {
            const pugi::xml_node players = r.Result().child("players");
            if (!players) {
                r.out = nullptr;
                return;
            }
            // An absent rank becomes -1, which keeps the own entry out for a count of 0 or more; a
            // rank that is present but not an integer throws.
            const int ownPlace = ProtocolReader::Optional(players, "player_rank")
                                     ? ProtocolReader::Int(players, "player_rank")
                                     : -1;
            const int ownWins = ProtocolReader::Optional(players, "player_wins")
                                    ? ProtocolReader::Int(players, "player_wins")
                                    : 0;
            auto record = std::make_shared<HALL_AVATARS>();
            for (const pugi::xml_node player : players.children("player")) {
                auto avatar = std::make_shared<AVATAR>();
                avatar->_id = ProtocolReader::Int(player, "player_user_id");
                avatar->_name = ProtocolReader::Text(player, "player_name");
                avatar->_challenge_win = ProtocolReader::Int(player, "player_wins");
                const auto version = ProtocolReader::Optional(player, "player_version");
                // A bad version here costs only a warning and becomes 1.0, because the exception
                // is caught on the spot; in the other hall lists a malformed version voids the
                // reply. An absent or empty one keeps the default 1.0.
                if (version && !version->empty()) {
                    try {
                        avatar->_version = Float::Parse(*version);
                    } catch (const std::exception& e) {
                        Log::Warning(std::string("Error parse command avatar: player_version: ") + e.what());
                        avatar->_version = 1.0f;
                    }
                }
                record->_avatars.push_back(std::move(avatar));
            }
            // With count 10 and place 25 the own entry is added with id 25; with place 10 or 3 it
            // is not, as the place falls within the first ten.
            if (count < ownPlace) {
                // The own entry carries its place in the id.
                record->_userAvatar = std::make_shared<AVATAR>();
                record->_userAvatar->_id = ownPlace;
                const KOTRIL_GameData* game = KOTRIL_GameData::Instance();
                // Text 212 stands in when no game data instance exists.
                record->_userAvatar->_name = game ? game->PlayerLocalName() : Util_Texts::getText(212);
                record->_userAvatar->_challenge_win = ownWins;
            }
            r.out->_hallAvatars = std::move(record);
        });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandFilterAvatar(const std::string& text) {
    return ReadReply(text, "Error parse command avatar", "Error parse command avatar", [](ProtocolReader& r) {
        const pugi::xml_node players = r.Result().child("players");
        if (!players) {
            r.out = nullptr;
            return;
        }
        auto record = std::make_shared<HALL_AVATARS>();
        for (const pugi::xml_node player : players.children("player")) {
            auto avatar = std::make_shared<AVATAR>();
            // Both flags are on: nameless players are dropped, and win, draw and lose are
            // required.
            if (ReadPlayer(player, true, true, *avatar)) record->_avatars.push_back(std::move(avatar));
        }
        r.out->_hallAvatars = std::move(record);
    });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandAvatars(const std::string& text) {
    return ReadReply(text, "Error commands avatar", "Error commands avatar", [](ProtocolReader& r) {
        const pugi::xml_node players = r.Result().child("players");
        // A missing players element leaves the reply non-null with _hallAvatars null, unlike in
        // the other two player parsers, which return null.
        if (!players) return;
        auto record = std::make_shared<HALL_AVATARS>();
        for (const pugi::xml_node player : players.children("player")) {
            auto avatar = std::make_shared<AVATAR>();
            // Nameless players are kept and scores are not read, so the three counters stay 0.
            if (!ReadPlayer(player, false, false, *avatar)) continue;
            record->_avatars.push_back(std::move(avatar));
            // Only kept entries count toward the limit. The break also means that a malformed
            // entry after the eleventh kept one cannot void the reply.
            if (static_cast<int>(record->_avatars.size()) == kCarouselSize) break;
        }
        r.out->_hallAvatars = std::move(record);
    });
}
