// Deck load and save, and the stored deck kept offline.
#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/formats/resources.h"
#include "platform/storage/player_prefs.h"
#include "server/model/offline_deck.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/safe_save_cards.h"
#include "server/server_callback.h"
#include "server/server_commands.h"

namespace {

const char* const kDeckLoadError = "Error (__deckLoad)! Contact server administrator!";

// The id of the player logged on now; -1 for nobody.
int LoggedOnId() {
    KOTRIL_GameData* game = KOTRIL_GameData::Instance();
    return game ? game->IdPlayerLocal() : -1;
}

std::string Replace(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

}  // namespace

std::optional<std::string> KOTRIL_ServerCommands::StoredDeckText() {
    return KOTRIL_GameData::StoredDeckText();
}

void KOTRIL_ServerCommands::StoreDeckText(const std::string& text) {
    KOTRIL_GameData::StoreDeckText(text);
}

Routine KOTRIL_ServerCommands::__deckLoad(std::string idplayer) {
    _deckLoaded = false;
    const int asker = LoggedOnId();
    co_await EndOfFrame();
    Log::Info("*** WWW:__deckLoad");
    std::string text;
    if (KOTRIL_GameData::OFFLINE) {
        if (auto stored = StoredDeckText()) {
            text = *stored;
        } else {
            const std::string name =
                "Xmls/starter decks/" + std::to_string(Random::Range(0, 10)) + "_user_cards";
            if (auto starter = Resources::LoadText(name)) {
                text = *starter;
                PlayerPrefs::SetString("user_deck", text);
                PlayerPrefs::Save();
            } else {
                DebugConsole::LogError("__deckLoad: starter deck " + name + " not found");
            }
        }
        KOTRIL_GameData::userDeck = text;
    } else {
        RequestForm form = {{"user_id", idplayer}, {"version", KOTRIL_Request::VersionText()}};
        const float started = Time::time;
        HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kDeck, form);
        co_await *transfer;
        RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
        KOTRIL_Request::LogQueryTime(started);
        if (LoggedOnId() != asker) {
            // Whoever asked has logged out: the deck, or its failure, is nobody's now.
            DebugConsole::LogWarning("__deckLoad: the player logged out meanwhile; the reply is dropped");
            _deckLoaded = true;
            co_return;
        }
        if (reply.error) {
            DebugConsole::LogError(*reply.error);
            KOTRIL_ServerCallback::CallLoginError(*reply.error);
            _deckLoaded = true;
            co_return;
        }
        Log::Reply(reply.text);
        text = reply.text;
    }

    // Only the presence of the deck decides; error codes in the reply are not read.
    auto result = KOTRIL_ServerProtocol::Parse_DeckCommand(text);
    if (result && result->_deck) {
        DebugConsole::LogWarning("* KOTRIL_ServerCommands: __deckLoad loaded");
        std::string lines;
        for (const auto& line : result->_deck->_cards) lines += line + "\n";
        auto* player = KOTRIL_GameData::Instance()->Player();
        player->Deck().CreateDeck(lines);
        player->TheAreIncompatibleCard(result->_thereAreIncompatibleCards);
        KOTRIL_ServerCallback::CallLoadedDeck(std::to_string(player->GetID()));
    } else {
        KOTRIL_ServerCallback::CallLoginError(kDeckLoadError);
    }
    _deckLoaded = true;
}

Routine KOTRIL_ServerCommands::__deckSave(std::string idplayer, std::string args) {
    std::vector<std::string> lines;
    for (const auto& line : KOTRIL_OfflineDeck::Split(args, '\n')) lines.push_back(Replace(line, ',', '.'));
    if (lines.empty()) {
        co_await NextFrame();
        co_return;
    }
    std::string joined;
    for (const auto& line : lines) joined += (joined.empty() ? "" : ",") + line;
    Log::Info("Save card:" + joined);

    if (KOTRIL_GameData::OFFLINE) {
        Log::Info("*** WWW:__deckSave");
        auto stored = StoredDeckText();
        auto edited = stored ? KOTRIL_OfflineDeck::OverwriteLines(*stored, lines) : std::nullopt;
        if (edited)
            StoreDeckText(*edited);
        else
            DebugConsole::LogError("__deckSave: the stored deck does not read; nothing saved");
        co_await NextFrame();
        co_return;
    }

    co_await EndOfFrame();
    RequestForm form = {{"user_id", idplayer}, {"count", std::to_string(lines.size())}, {"cards", joined}};
    co_await NextFrame();
    Log::Info("*** WWW:__deckSave");
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kDeckUpdate, form);
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallSavedDeckError(*reply.error);
        KOTRIL_SafeSaveCards::Save(idplayer, args);
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_UpdateCommand(reply.text);
    if (result && result->_update && !result->_error) {
        if (result->_update->_count == static_cast<int>(lines.size()))
            KOTRIL_ServerCallback::CallSavedDeck();
        else
            KOTRIL_ServerCallback::CallSavedDeckError("Error, I have update " +
                                                      std::to_string(result->_update->_count) + "(" +
                                                      std::to_string(lines.size()) + ")");
    } else if (result && result->_update && result->_error->_id >= 0) {
        KOTRIL_ServerCallback::CallSavedDeck();
    } else {
        KOTRIL_ServerCallback::CallSavedDeckError("Error (__deckSave)! Contact server administrator!");
    }
}
