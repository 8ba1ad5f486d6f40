// Prize cards (special, black, animal) and the card addition to the stored deck.
#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/storage/player_prefs.h"
#include "server/model/offline_deck.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/server_callback.h"
#include "server/server_commands.h"

namespace {

const char* const kNoPrize = "Errore carta premio!";

using Raise = void (*)(std::string);

struct Prize {
    const char* logLine;
    std::string url;
    Raise success;
    Raise failure;
};

std::string DrawOne(const std::vector<std::string>& list) {
    const auto usable = KOTRIL_OfflineDeck::UsableEntries(list);
    if (usable.empty()) return "";
    return usable[Random::Range(0, static_cast<int>(usable.size()))];
}

std::string LeastOwnedBlack() {
    const auto usable = KOTRIL_OfflineDeck::UsableEntries(KOTRIL_GameData::blackCards);
    const auto owned = KOTRIL_OfflineDeck::BlackCardNames(PlayerPrefs::GetString("user_deck", ""));
    const int index = KOTRIL_OfflineDeck::LeastOwnedBlack(owned, usable);
    return index < 0 ? "" : usable[index];
}

const std::vector<std::string>& AnimalList(const std::string& typeMission) {
    if (typeMission == "kNormal" || typeMission == "kNormalFilterCard") return KOTRIL_GameData::rareCards;
    if (typeMission == "kHard" || typeMission == "kHardFilterCard") return KOTRIL_GameData::superRareCards;
    return KOTRIL_GameData::commonCards;
}

enum Kind { kSpecial, kBlack, kAnimal };

std::string DrawOffline(Kind kind, const std::string& typeMission) {
    switch (kind) {
        case kSpecial:
            return DrawOne(KOTRIL_GameData::specialCards);
        case kBlack:
            return LeastOwnedBlack();
        case kAnimal:
            return DrawOne(AnimalList(typeMission));
    }
    return "";
}

// The shared body of the three prize routines.
Routine PrizeRoutine(Prize prize, RequestForm form, Kind kind, std::string typeMission) {
    Log::Info(prize.logLine);
    co_await EndOfFrame();
    if (KOTRIL_GameData::OFFLINE) {
        const std::string entry = DrawOffline(kind, typeMission);
        const std::string line = KOTRIL_ServerCommands::Addcard(KOTRIL_OfflineDeck::Split(entry, '@'));
        if (line.empty())
            prize.failure(kNoPrize);
        else
            prize.success(line);
        co_await NextFrame();
        co_return;
    }
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_Request::Post(prize.url, form);
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        prize.failure(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    std::shared_ptr<KOTRIL_ServerProtocol::RESULT> result;
    std::string card;
    bool hasCard = false;
    if (kind == kSpecial) {
        result = KOTRIL_ServerProtocol::Parse_CommandGameSpecialCard(reply.text);
        if (result && result->_specialCard) hasCard = true, card = result->_specialCard->_card;
    } else if (kind == kBlack) {
        result = KOTRIL_ServerProtocol::Parse_CommandGameBlackCard(reply.text);
        if (result && result->_blackCard) hasCard = true, card = result->_blackCard->_card;
    } else {
        result = KOTRIL_ServerProtocol::Parse_CommandGameAnimalCard(reply.text);
        if (result && result->_animalCard) hasCard = true, card = result->_animalCard->_card;
    }
    if (!result || !result->_error) {
        prize.failure(!hasCard && result && result->_xml ? result->_xml->_error : "");
    } else if (hasCard && result->_error->_id >= 0) {
        prize.success(card);
    } else if (!hasCard && result->_xml) {
        prize.failure(result->_xml->_error);
    } else {
        prize.failure(KOTRIL_ServerProtocol::ReturnStringError(result->_error->_id));
    }
}

}  // namespace

Routine KOTRIL_ServerCommands::__gameArcadeGetSpecialCards(std::string playerID) {
    Prize prize{"*** WWW:__gameArcadeGetSpecialCards", KOTRIL_Urls::kDeckSpecial,
                &KOTRIL_ServerCallback::CallGameGetSpecialCard,
                &KOTRIL_ServerCallback::CallGameGetSpecialCardError};
    return PrizeRoutine(prize, {{"user_id", playerID}, {"version", KOTRIL_Request::VersionText()}}, kSpecial,
                        "");
}

Routine KOTRIL_ServerCommands::__gameArcadeGetBlackCards(std::string playerID) {
    Prize prize{"*** WWW:__gameArcadeGetBlackCards", KOTRIL_Urls::kDeckBlack,
                &KOTRIL_ServerCallback::CallGameGetBlackCard,
                &KOTRIL_ServerCallback::CallGameGetBlackCardError};
    return PrizeRoutine(prize, {{"user_id", playerID}, {"version", KOTRIL_Request::VersionText()}}, kBlack,
                        "");
}

Routine KOTRIL_ServerCommands::__gameArcadeGetAnimalCards(std::string playerID, std::string typeMission) {
    Prize prize{"*** WWW:__gameArcadeGetAnimalCards", KOTRIL_Urls::kDeckAnimal,
                &KOTRIL_ServerCallback::CallGameGetAnimalCard,
                &KOTRIL_ServerCallback::CallGameGetAnimalCardError};
    const bool hard = typeMission == "kHard" || typeMission == "kHardFilterCard";
    return PrizeRoutine(prize,
                        {{"user_id", playerID},
                         {"version", KOTRIL_Request::VersionText()},
                         {"level_reward", hard ? "3" : "2"}},
                        kAnimal, typeMission);
}

std::string KOTRIL_ServerCommands::Addcard(std::vector<std::string> cardToAdd) {
    auto stored = StoredDeckText();
    if (!stored) {
        DebugConsole::LogError("Addcard: no stored deck to add to");
        return "";
    }
    auto added = KOTRIL_OfflineDeck::AddCard(*stored, cardToAdd);
    if (!added) {
        DebugConsole::LogError("Addcard: card of " + std::to_string(cardToAdd.size()) +
                               " fields or unreadable stored deck; nothing added");
        return "";
    }
    StoreDeckText(added->doc);
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    if (game && game->Player())
        game->Player()->Deck().AddCardFromString(added->line);
    else
        DebugConsole::LogWarning("Addcard: no game state; the card is in the stored deck only");
    return added->line;
}
