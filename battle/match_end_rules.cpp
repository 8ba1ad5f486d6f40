/*
 * Works out what a finished match is worth from the numbers passed in: outcome, card experience,
 * prize, coins and next scene. The two From functions copy the configured tuning into plain
 * structs, and the calculations take those structs, so they need no configuration object
 * themselves. Current is the one function here that reads the global match flags.
 */
#include "battle/match_end_rules.h"

#include "core/model/game_data.h"
#include "core/model/game_properties.h"

// The values fill the fields in declaration order; all three are bools, so reordering them in Kind
// would swap flags without a compile error.
KOTRIL_MatchEndRules::Kind KOTRIL_MatchEndRules::Kind::Current() {
    return {KOTRIL_GameData::OFFLINE, KOTRIL_GameData::DUNGEONMODE, KOTRIL_GameData::ARENAMODE};
}

KOTRIL_MatchEndRules::ExpTuning KOTRIL_MatchEndRules::ExpTuning::From(const KOTRIL_GameProperties* tuning) {
    ExpTuning out;
    if (tuning == nullptr) return out;
    out.percWinner = tuning->PERC_EXP_TO_WINNER();
    out.percLoser = tuning->PERC_EXP_TO_LOSER();
    out.pointsToWinner = tuning->POINTS_TO_WINNER();
    out.divDungeon = tuning->POINTS_DIV_DUNGEON();
    return out;
}

KOTRIL_MatchEndRules::CoinTuning KOTRIL_MatchEndRules::CoinTuning::From(const KOTRIL_GameProperties* tuning) {
    CoinTuning out;
    if (tuning == nullptr) return out;
    out.winPlayer = tuning->COINS_WIN_VS_PLAYER();
    out.drawPlayer = tuning->COINS_DRAW_VS_PLAYER();
    out.losePlayer = tuning->COINS_LOSE_VS_PLAYER();
    out.winAi = tuning->COINS_WIN_VS_AI_AND_DUNGEON();
    out.drawAi = tuning->COINS_DRAW_VS_AI_AND_DUNGEON();
    out.loseAi = tuning->COINS_LOSE_VS_AI_AND_DUNGEON();
    return out;
}

KOTRIL_MatchEndRules::Outcome KOTRIL_MatchEndRules::OutcomeOf(int local, int remote) {
    if (local > remote) return Outcome::kWin;
    if (local == remote) return Outcome::kDraw;
    return Outcome::kLose;
}

const char* KOTRIL_MatchEndRules::OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::kWin:
            return "win";
        case Outcome::kDraw:
            return "draw";
        case Outcome::kLose:
            return "lose";
    }
    return "?";
}

namespace {
float Share(int percent, int pointsToWinner) {
    // The division is done in float: 40 percent of 100 points gives 0.4 * 100 = 40, where an
    // integer division would give 0.
    return static_cast<float>(percent) / 100.0f * static_cast<float>(pointsToWinner);
}
}  // namespace

float KOTRIL_MatchEndRules::CardExperience(bool succeeded, bool dungeonOrArena, const ExpTuning& tuning) {
    float points = Share(succeeded ? tuning.percWinner : tuning.percLoser, tuning.pointsToWinner);
    // A zero divisor from a broken configuration would give infinite experience: leave it undivided.
    if (dungeonOrArena && tuning.divDungeon != 0.0f) points /= tuning.divDungeon;
    return points;
}

float KOTRIL_MatchEndRules::BotCardExperience(bool playerSucceeded, const ExpTuning& tuning) {
    // The percentages are swapped against CardExperience: with the default tuning the bot's card
    // gets 40 when the player succeeded and 100 otherwise.
    return Share(playerSucceeded ? tuning.percLoser : tuning.percWinner, tuning.pointsToWinner);
}

bool KOTRIL_MatchEndRules::WinsSpecialCard(bool won, int specialAfterMatch, int specialEvery,
                                           bool testWinSpecialCard) {
    // The comparison is strict: with specialEvery at 5, a win at count 5 earns nothing and a win
    // at 6 does. The test flag grants the prize even without a win.
    return (won && specialAfterMatch > specialEvery) || testWinSpecialCard;
}

std::optional<float> KOTRIL_MatchEndRules::Coins(int local, int remote, bool userIsAbot, bool italian,
                                                 const CoinTuning& tuning) {
    // Nothing is not the same as an amount of 0, which a loss against the AI pays by default. A
    // 0-0 draw also stops here.
    if (local == 0 || italian) return std::nullopt;
    switch (OutcomeOf(local, remote)) {
        case Outcome::kWin:
            return userIsAbot ? tuning.winAi : tuning.winPlayer;
        case Outcome::kDraw:
            return userIsAbot ? tuning.drawAi : tuning.drawPlayer;
        case Outcome::kLose:
            return userIsAbot ? tuning.loseAi : tuning.losePlayer;
    }
    return std::nullopt;
}

std::string KOTRIL_MatchEndRules::WayOutScene(const Kind& kind, std::optional<DungeonMissionType> mission) {
    // Arena is tested first, so it decides when the dungeon flag is set too.
    if (kind.arena) return "FakeDungeonArena";
    if (!kind.dungeon) return "FakeMainMenu";
    if (mission && (*mission == DungeonMissionType::kMaster || *mission == DungeonMissionType::kCerbero))
        return "FakeDungeonMenu";
    return "FakeDungeonGame";
}
