#pragma once
// The stored counters and the dungeon's outcome flags that the end of a match writes, and a short
// text of them for logs and tests.
#include <string>
#include <string_view>

#include "battle/match_end_rules.h"

class KOTRIL_MatchEndCounters {
public:
    static constexpr const char* kMatchWinnersLeaderboard = "kotril.leaderboard.match_winners";

    // The player's id in decimal followed by the name; the name alone without the game data.
    static std::string PidKey(std::string_view name);

    // When the result is saved: in a dungeon or arena match the mission outcome (masters and the
    // guardian beaten, with the prize the board pays for them, and the arena master, marked beaten in the
    // stored ladder); in any other match nothing. The skip ending first records an arena master beaten by
    // a won master mission.
    static void RecordMissionOutcome(int local, int remote, const KOTRIL_MatchEndRules::Kind& kind,
                                     bool skipEnding);

    // After the experience: "_special" one more, the win on the leaderboard, the dungeon statistics,
    // the maze opponent beaten and the arena flag; everything saved. Returns the new "_special".
    static int CountersStep(KOTRIL_MatchEndRules::Outcome outcome, const KOTRIL_MatchEndRules::Kind& kind);

    // "_wins" one more, saved, and reported to the leaderboard when the facade exists.
    static void AddMatchWinnerOnLeaderboard();
    // Offline: "blackCard" one more (1 when absent), saved.
    static void AddOfflineBlackCardCounter();
    // On leaving: the first-match mark and the match count, saved.
    static void MarkLeaving(bool checkTutorial);

    // "key=value" of every counter the match writes, in a fixed order, absent keys left out.
    static std::string Dump();
};
