#pragma once
// The end-of-match decisions that depend only on numbers: the outcome, the experience a card earns,
// the special-card prize, the coins paid and the scene the match leaves for.
#include <optional>
#include <string>

#include "dungeon/model/dungeon_mission_type.h"

class KOTRIL_GameProperties;

class KOTRIL_MatchEndRules {
public:
    enum class Outcome { kWin, kDraw, kLose };

    // The kind of match, from the class-level flags of the game data.
    struct Kind {
        bool offline = false;
        bool dungeon = false;
        bool arena = false;
        bool Online() const { return !offline && !dungeon && !arena; }
        bool DungeonOrArena() const { return dungeon || arena; }
        static Kind Current();
    };

    struct ExpTuning {
        int percWinner = 100;
        int percLoser = 40;
        int pointsToWinner = 100;
        float divDungeon = 2.0f;
        static ExpTuning From(const KOTRIL_GameProperties* tuning);
    };

    struct CoinTuning {
        float winPlayer = 20, drawPlayer = 10, losePlayer = 3;
        float winAi = 3, drawAi = 1, loseAi = 0;
        static CoinTuning From(const KOTRIL_GameProperties* tuning);
    };

    static Outcome OutcomeOf(int local, int remote);
    static const char* OutcomeName(Outcome outcome);

    // A player's card: the winner's share when it won or drew its round, else the loser's; a dungeon
    // or arena match divides it.
    static float CardExperience(bool succeeded, bool dungeonOrArena, const ExpTuning& tuning);
    // A bot's card of round i: the other side of what the player's card got.
    static float BotCardExperience(bool playerSucceeded, const ExpTuning& tuning);

    // Only a won match past the count earns the prize, unless the scene asks for it every time.
    static bool WinsSpecialCard(bool won, int specialAfterMatch, int specialEvery, bool testWinSpecialCard);

    // Nothing when the coin step is skipped (no point scored, or the Italian edition); otherwise the
    // amount by outcome, the AI amounts only when the bot check reported a bot.
    static std::optional<float> Coins(int local, int remote, bool userIsAbot, bool italian,
                                      const CoinTuning& tuning);

    // The transition scene of the way out.
    static std::string WayOutScene(const Kind& kind, std::optional<DungeonMissionType> mission);
};
