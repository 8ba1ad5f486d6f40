/*
 * Converts the text of single server replies into RESULT records and maps error codes to display
 * texts. Each parser hands ReadReply a lambda that runs after the envelope has been read, so
 * message and error are already set when the payload is added. When an element is absent, a lambda
 * clears out, sets an error code, or leaves its record null. A NoResult thrown during a read
 * discards the whole reply, including parts already filled in.
 */
#include "server/model/server_protocol.h"

#include <array>
#include <cstring>

#include "foundation/texts.h"
#include "platform/engine/log.h"
#include "server/model/protocol_reader.h"

using P = KOTRIL_ServerProtocol;

namespace {

// Joins a deck reply's card into a card line; false when a value would break the line. Servers write
// the attributes in line order, so each lookup starts where the last one matched.
bool CardLine(pugi::xml_node card, std::string& line) {
    // Slot i belongs to kCardAttributes[i], so the line comes out in that order whatever order the
    // reply uses; a slot left empty marks a missing attribute.
    std::array<pugi::xml_attribute, P::kCardAttributes.size()> values;
    std::size_t hint = 0;
    for (pugi::xml_attribute attr = card.first_attribute(); attr; attr = attr.next_attribute()) {
        for (std::size_t n = 0; n < P::kCardAttributes.size(); ++n) {
            // The search wraps around all 18 names: after id matches at 0, hint is 1 and grender
            // is tried first; after digital at 17, hint is 18 and (18 + 0) % 18 starts again at 0.
            // An unknown attribute matches nothing and leaves hint alone.
            const std::size_t i = (hint + n) % P::kCardAttributes.size();
            if (std::strcmp(attr.name(), P::kCardAttributes[i]) == 0) {
                // When an attribute occurs twice, the first occurrence counts.
                if (!values[i]) values[i] = attr;
                hint = i + 1;
                break;
            }
        }
    }
    bool usable = true;
    line.reserve(128);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A missing attribute throws and so rejects the whole reply, while an empty one only marks
        // this card unusable.
        if (!values[i])
            throw ProtocolReader::NoResult{std::string("missing attribute ") + P::kCardAttributes[i] +
                                           " of card"};
        const char* value = values[i].value();
        // A split that drops empty pieces would lose an empty value, and an @ inside a value would
        // add a piece; both would shift the later fields. The loop goes on so the caller's warning
        // can show the full line.
        if (*value == '\0' || std::strpbrk(value, "@\r\n") != nullptr) usable = false;
        line += '@';
        line += value;
    }
    return usable;
}

// The outcome records made only when the reply carries a code of 0 or more.
bool Succeeded(const ProtocolReader& reader) {
    // No error element gives no code, which counts as failure: 0 passes, -4 and an absent code do
    // not.
    const auto code = reader.ErrorCode();
    return code && *code >= 0;
}

// Shared by the three prize parsers: without a card element the record stays null, while a card
// without a value attribute throws and voids the reply.
template <class Record>
std::shared_ptr<Record> CardPrize(pugi::xml_node result) {
    const pugi::xml_node card = result.child("card");
    if (!card) return nullptr;
    auto record = std::make_shared<Record>();
    record->_card = ProtocolReader::Text(card, "value");
    return record;
}

}  // namespace

// Maps a server code to a text index and looks the text up, for example -1 to 51. The numbers have
// to stay in step with ERRORTYPE, which the switch does not use by name.
std::string KOTRIL_ServerProtocol::ReturnStringError(int id) {
    int text = 0;
    switch (id) {
        case -1:
            text = 51;
            break;
        case -2:
            text = 50;
            break;
        case -3:
            text = 49;
            break;
        case -4:
            text = 48;
            break;
        case -5:
            text = 47;
            break;
        case -6:
            text = 46;
            break;
        case -7:
            text = 45;
            break;
        case -8:
            text = 44;
            break;
        case -9:
            text = 43;
            break;
        case -10:
            text = 42;
            break;
        case -12:
            text = 32;
            break;
        case -20:
            text = 37;
            break;
        case -21:
            text = 36;
            break;
        case -22:
            text = 35;
            break;
        case -23:
            text = 31;
            break;
        case -100:
            text = 41;
            break;
        case -101:
        case -102:
            text = 39;
            break;
        case -103:
            text = 40;
            break;
        case -120:
            text = 38;
            break;
        case -130:
            text = 33;
            break;
        case -131:
            text = 34;
            break;
        case -200:
            text = 30;
            break;
        // A code without a case, such as 0 or -110, returns an empty string before any lookup.
        default:
            return "";
    }
    return Util_Texts::getText(text);
}

// A complete login needs login, player and avatar elements. Each missing one ends differently:
// code -1, a null reply, or code -7.
P::Result KOTRIL_ServerProtocol::Parse_CommandLogin(const std::string& text) {
    return ReadReply(text, "Error Login", "Error login", [](ProtocolReader& r) {
        const pugi::xml_node login = r.Result().child("login");
        if (!login) {
            r.SetErrorCode(-1);
            return;
        }
        const pugi::xml_node player = login.child("player");
        if (!player) {
            r.out = nullptr;
            return;
        }
        // Filled aside and attached at the end, so a reply that ends with -7 carries no _login.
        auto avatar = std::make_shared<AVATAR>();
        avatar->_id = ProtocolReader::Int(player, "id");
        avatar->_name = ProtocolReader::Text(player, "name");
        const pugi::xml_node look = player.child("avatar");
        if (!look) {
            r.SetErrorCode(-7);
            return;
        }
        // Each pair ties an element name to the field it fills. An absent part keeps its -1; a
        // present one must have an integer value or the reply is void.
        const std::pair<const char*, int*> parts[] = {{"face", &avatar->_index_head},
                                                      {"body", &avatar->_index_body},
                                                      {"legs", &avatar->_index_legs},
                                                      {"gadget", &avatar->_index_gadget}};
        for (const auto& [name, index] : parts)
            if (const pugi::xml_node part = look.child(name)) *index = ProtocolReader::Int(part, "value");
        r.out->_login = std::make_shared<LOGIN>();
        r.out->_login->_player = std::make_shared<PLAYER>();
        r.out->_login->_player->_avatar = std::move(avatar);
    });
}

P::Result KOTRIL_ServerProtocol::Parse_DeckCommand(const std::string& text) {
    return ReadReply(text, "Error deck command", "Error deck command", [](ProtocolReader& r) {
        const pugi::xml_node deck = r.Result().child("deck");
        if (!deck) {
            r.out = nullptr;
            return;
        }
        if (const pugi::xml_node flag = deck.child("incompatible_cards")) {
            const Parsed<bool> value = Number::ParseBool(ProtocolReader::Text(flag, "value"));
            // An unreadable flag does not cost the deck: it is logged and counts as false. A flag
            // element without a value attribute still throws.
            if (!value.Ok()) Log::Warning("Error deck command: incompatible_cards is not true or false");
            r.out->_thereAreIncompatibleCards = value.Or(false);
        }
        const pugi::xml_node cards = deck.child("cards");
        // An absent cards element voids the reply, whereas an empty one yields a deck with no
        // cards.
        if (!cards) {
            r.out = nullptr;
            return;
        }
        auto record = std::make_shared<DECK>();
        for (const pugi::xml_node card : cards.children("card")) {
            std::string line;
            const bool usable = CardLine(card, line);
            if (!usable) {
                Log::Warning("card left out, a field is empty or holds a separator: " + line);
                continue;
            }
            Log::Info("card found: " + line);
            record->_cards.push_back(std::move(line));
        }
        r.out->_deck = std::move(record);
    });
}

P::Result KOTRIL_ServerProtocol::Parse_UpdateCommand(const std::string& text) {
    return ReadReply(text, "Error update command", "Error update command", [](ProtocolReader& r) {
        const pugi::xml_node update = r.Result().child("update");
        if (!update) {
            r.SetErrorCode(-3);
            return;
        }
        r.out->_update = std::make_shared<UPDATE>();
        r.out->_update->_count = ProtocolReader::Int(update, "count");
    });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandRegister(const std::string& text) {
    return ReadReply(text, "Error register command", "Error register command", [](ProtocolReader& r) {
        // Made on failure as well, so _done has to be checked here rather than the presence of the
        // record.
        r.out->_register = std::make_shared<REGISTER>();
        r.out->_register->_done = Succeeded(r);
    });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandCreateMatch(const std::string& text) {
    return ReadReply(text, "Error create match", "Error create match", [](ProtocolReader& r) {
        const pugi::xml_node match = r.Result().child("match");
        // The reply itself is still returned, so the caller can read the error code that Open
        // stored, if there was one.
        if (!match) return;
        auto record = std::make_shared<CREATE_MATCH>();
        record->_id = ProtocolReader::Int(match, "id");
        r.out->_createMatch = std::move(record);
    });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandGameGetInfoMatch(const std::string& text) {
    return ReadReply(text, "Error get info match", "Error get info match", [](ProtocolReader& r) {
        const pugi::xml_node info = r.Result().child("info");
        if (!info) return;
        auto record = std::make_shared<MATCH_INFO>();
        record->_user_id1 = ProtocolReader::Int(info, "user_id1");
        record->_user_id2 = ProtocolReader::Int(info, "user_id2");
        record->_user_name1 = ProtocolReader::Text(info, "user1");
        record->_user_name2 = ProtocolReader::Text(info, "user2");
        r.out->_infoMatch = std::move(record);
    });
}

// Splits value at semicolons and skips empty pieces and those starting with #: a;#b;;c gives the
// cards a and c, and _args holds a and c, each followed by a newline.
P::Result KOTRIL_ServerProtocol::Parse_CommandGameGetCards(const std::string& text) {
    return ReadReply(text, "Error get cards command", "Error get cards command", [](ProtocolReader& r) {
        const pugi::xml_node cards = r.Result().child("cards");
        if (!cards) return;
        const std::string value = ProtocolReader::Text(cards, "value");
        auto record = std::make_shared<GAME_CARDS>();
        std::size_t start = 0;
        // start may equal the size, after a trailing separator or for an empty value; end then
        // equals start, nothing is stored, and start = size + 1 ends the loop.
        while (start <= value.size()) {
            std::size_t end = value.find(';', start);
            if (end == std::string::npos) end = value.size();
            if (end > start && value[start] != '#') {
                record->_cards.push_back(value.substr(start, end - start));
                record->_args += record->_cards.back();
                record->_args += '\n';
            }
            start = end + 1;
        }
        r.out->_gameCards = std::move(record);
    });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandGameSaveResult(const std::string& text) {
    return ReadReply(text, "Error game save", "Error game save", [](ProtocolReader& r) {
        // Unlike in register, failure leaves the record null, so a record that exists has _done
        // true.
        if (!Succeeded(r)) return;
        r.out->_gameResult = std::make_shared<GAME_RESULT>();
        r.out->_gameResult->_done = true;
    });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandGameCloseMatch(const std::string& text) {
    return ReadReply(text, "Error close match", "Error close match", [](ProtocolReader& r) {
        if (!Succeeded(r)) return;
        r.out->_closeMatch = std::make_shared<CLOSE_MATCH>();
        r.out->_closeMatch->_done = true;
    });
}

// Without a card element _specialCard stays null, but the reply is still returned with its error
// code, if any.
P::Result KOTRIL_ServerProtocol::Parse_CommandGameSpecialCard(const std::string& text) {
    return ReadReply(text, "Error special card", "Error special card",
                     [](ProtocolReader& r) { r.out->_specialCard = CardPrize<SPECIAL_CARD>(r.Result()); });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandGameAnimalCard(const std::string& text) {
    return ReadReply(text, "Error animal card", "Error animal card",
                     [](ProtocolReader& r) { r.out->_animalCard = CardPrize<ANIMAL_CARD>(r.Result()); });
}

P::Result KOTRIL_ServerProtocol::Parse_CommandGameBlackCard(const std::string& text) {
    return ReadReply(text, "Error black card", "Error black card",
                     [](ProtocolReader& r) { r.out->_blackCard = CardPrize<BLACK_CARD>(r.Result()); });
}
