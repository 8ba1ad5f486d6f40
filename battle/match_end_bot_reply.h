#pragma once
// The bot check's reply: whether the opponent was a bot and the card lines of its five match cards,
// and the saves that give those cards their experience.
#include <string>
#include <vector>

#include "battle/match_end_rules.h"

class KOTRIL_MatchEndBotReply {
public:
    bool parsed = false;                 // the text read as XML with a `result` element
    bool isBot = false;                  // `bot` "value" is "true" in any case
    bool hasCards = false;               // a `cards` element was there
    std::vector<std::string> cardLines;  // `cards` "value" split at ";", empty parts dropped

    // Reads the reply, writing to the debug console what the match reports of it.
    static KOTRIL_MatchEndBotReply Read(const std::string& text);

    // The card line to save for each round i the reply has a line for (at most five): the line's
    // record with the bot's share of experience. A line that does not read is skipped, never saved.
    static std::vector<std::string> CardSaves(const std::vector<std::string>& lines,
                                              const std::vector<bool>& victories,
                                              const KOTRIL_MatchEndRules::ExpTuning& tuning);
};
