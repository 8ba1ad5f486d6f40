/*
 * Turns the bot check's XML reply into plain fields, and separately turns the bot's card lines
 * into updated lines ready to be saved. The two steps are joined by the caller, who passes the
 * lines that were read together with the round results. Bad input is logged and left out.
 */
#include "battle/match_end_bot_reply.h"

#include <algorithm>
#include <cctype>

#include "core/records/card_properties.h"
#include "foundation/debug_console.h"
#include "foundation/xml.h"
#include "platform/engine/log.h"
#include "server/model/offline_deck.h"
#include "server/model/server_protocol.h"

namespace {
std::string Lower(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

KOTRIL_MatchEndBotReply KOTRIL_MatchEndBotReply::Read(const std::string& text) {
    KOTRIL_MatchEndBotReply reply;
    auto doc = ParseSafeXml(text, nullptr);
    if (!doc) {
        DebugConsole::LogError("Error in xml:" + text);
        Log::Warning("Error in xml:" + text);
        // Returned with its defaults, so parsed stays false and the reply counts as neither a bot
        // nor a list of cards.
        return reply;
    }
    pugi::xml_node result = doc->Doc().child("result");
    if (!result) {
        DebugConsole::LogError("Error in xml:" + text);
        Log::Warning("check_bot: the reply has no result element");
        return reply;
    }
    reply.parsed = true;
    if (result.child("message")) DebugConsole::Log(XmlInnerText(result));
    // An error element does not end the reading: a negative id is logged, and the bot and cards
    // elements are still read.
    if (pugi::xml_node error = result.child("error")) {
        const auto id = XmlAttr::Int(error, "id");
        if (id.Ok() && id.value < 0)
            DebugConsole::LogError(KOTRIL_ServerProtocol::ReturnStringError(id.value));
    }
    pugi::xml_node bot = result.child("bot");
    if (bot && Lower(XmlAttr::Text(bot, "value").value_or("")) == "true") reply.isBot = true;
    if (pugi::xml_node cards = result.child("cards")) {
        // Set even when the value is empty or absent, so an empty list can be told from a missing
        // element.
        reply.hasCards = true;
        reply.cardLines = KOTRIL_OfflineDeck::Split(XmlAttr::Text(cards, "value").value_or(""), ';');
    }
    return reply;
}

std::vector<std::string> KOTRIL_MatchEndBotReply::CardSaves(const std::vector<std::string>& lines,
                                                            const std::vector<bool>& victories,
                                                            const KOTRIL_MatchEndRules::ExpTuning& tuning) {
    std::vector<std::string> saves;
    // Caps the work at five: seven lines give five rounds, three lines give three.
    const std::size_t rounds = std::min<std::size_t>(5, lines.size());
    for (std::size_t i = 0; i < rounds; ++i) {
        KOTRIL_CardProperties record;
        if (record.InitFromString(lines[i]) == -1) {
            Log::Warning("check_bot: bot card line " + std::to_string(i) + " does not read; not saved");
            continue;
        }
        // A round that was never played counts as lost by the player.
        const bool playerSucceeded = i < victories.size() && victories[i];
        record.AddExperience(KOTRIL_MatchEndRules::BotCardExperience(playerSucceeded, tuning), true, true,
                             false);
        saves.push_back(record.ToString());
    }
    return saves;
}
