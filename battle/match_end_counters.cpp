/*
 * Writes what a finished match leaves behind: counters in the player preferences, plus dungeon
 * flags in the global game data. The mission outcome, the general counters and the leaving marks
 * are separate steps which the caller runs at their own moments. Keys built with the player's id
 * belong to that player; plain keys such as "_wins" are shared by whoever plays on the device.
 */
#include "battle/match_end_counters.h"

#include "core/game_center.h"
#include "core/model/game_data.h"
#include "dungeon/model/dungeon_arena_record.h"
#include "dungeon/model/dungeon_map.h"
#include "dungeon/model/dungeon_missions.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

namespace {

void AddOne(const std::string& key) {
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
    PlayerPrefs::Save();
}

// Empty when no mission is current; comparing an empty optional with a type is false, so such a
// match falls through the mission branches.
std::optional<DungeonMissionType> MissionType() {
    const auto* mission = KOTRIL_DungeonMissions::CurrentMission();
    if (mission == nullptr) return std::nullopt;
    return mission->_type;
}

}  // namespace

std::string KOTRIL_MatchEndCounters::PidKey(std::string_view name) {
    return KOTRIL_DungeonMissions::PidKey(name);
}

void KOTRIL_MatchEndCounters::RecordMissionOutcome(int local, int remote,
                                                   const KOTRIL_MatchEndRules::Kind& kind, bool skipEnding) {
    // Only a match started from the board, the maze or the arena plays the mission: a mission left
    // current by a declined dialog does not make a hall match count.
    if (!kind.DungeonOrArena()) return;
    // A draw is not a win: 3 to 3 records no defeat and pays no prize.
    const bool won = local > remote;
    const KOTRIL_DungeonMissions::Mission* current = KOTRIL_DungeonMissions::CurrentMission();
    const auto mission = MissionType();
    // The board pays the prize; it is stored with the counters, in one commit.
    const auto prizeDue = [current] {
        // The pointer is dereferenced without a test because the lambda is called only in branches
        // where the mission has a type, which means a current mission exists.
        KOTRIL_DungeonMissions::StorePrizeDue(KOTRIL_DungeonMissions::PrizeOf(*current));
    };
    if (mission == DungeonMissionType::kMaster) {
        if (skipEnding && won && kind.arena) KOTRIL_DungeonArenaRecord::DefeatMaster();
        if (won) {
            KOTRIL_GameData::DUNGEONMASTERDEFEAT = true;
            const std::string key = PidKey("__dungeonMasterDefeat");
            // Counts every win over the master, unlike the guardian's key, which goes to 1 and
            // stays there.
            PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1);
            prizeDue();
        }
    } else if (mission == DungeonMissionType::kCerbero) {
        // The guardian pays once: a later win over a guardian still standing pays nothing.
        const std::string key = PidKey("__dungeonCerberoDefeat");
        // The stored key is the guard against paying twice; it is set before the prize so the next
        // win finds it at 1.
        if (won && PlayerPrefs::GetInt(key, 0) == 0) {
            KOTRIL_GameData::DUNGEONMASTERDEFEAT = true;
            PlayerPrefs::SetInt(key, 1);
            prizeDue();
        }
    } else if (kind.arena && won) {
        // What the win means is stored with the result, not when the arena shows it: the way back to the
        // arena holds it only in memory.
        KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = true;
        KOTRIL_DungeonArenaRecord::StoreMasterBeaten();
    }
}

// Runs once per match, since each call raises the counters again. A win counts for the leaderboard
// in any kind of match, while the dungeon statistics need a dungeon match.
int KOTRIL_MatchEndCounters::CountersStep(KOTRIL_MatchEndRules::Outcome outcome,
                                          const KOTRIL_MatchEndRules::Kind& kind) {
    using Outcome = KOTRIL_MatchEndRules::Outcome;
    const int special = PlayerPrefs::GetInt("_special", 0) + 1;
    PlayerPrefs::SetInt("_special", special);
    if (outcome == Outcome::kWin) {
        AddMatchWinnerOnLeaderboard();
        if (kind.dungeon) {
            AddOne(PidKey("dungeonAvversariSconfitti"));
            const auto mission = MissionType();
            // Masters and the guardian are left out here; without a current mission no room is
            // marked either.
            if (mission && *mission != DungeonMissionType::kMaster &&
                *mission != DungeonMissionType::kCerbero) {
                KOTRIL_DungeonMap* map = KOTRIL_DungeonMap::GetInstance();
                KOTRIL_DungeonMapNode* room = map ? map->GetCurrentRoom() : nullptr;
                if (room)
                    room->SetAvatarDefeat(KOTRIL_GameData::DungeonCurrentEnemyData());
                else
                    Log::Warning("match end: no maze room to mark the beaten opponent in");
            }
        }
    } else if (kind.dungeon) {
        // Reached only for a draw or a loss, as a win took the branch above. An arena match that
        // is not also a dungeon match adds nothing here.
        AddOne(PidKey(outcome == Outcome::kDraw ? "dungeonScontriPareggiati" : "dungeonScontriPersi"));
    }
    // Assigned for every outcome, so a flag left from an earlier match is cleared by a loss, a
    // draw or a match outside the arena.
    KOTRIL_GameData::DUNGEONARENAMASTERDEFEAT = outcome == Outcome::kWin && kind.arena;
    // A loss outside the dungeon has saved nothing so far; this commits its "_special".
    PlayerPrefs::Save();
    return special;
}

void KOTRIL_MatchEndCounters::AddMatchWinnerOnLeaderboard() {
    const int wins = PlayerPrefs::GetInt("_wins", 0) + 1;
    // The total is stored before it is reported, so the count survives without a leaderboard. What
    // is sent is the total, not the step: 4 stored wins become 5, and 5 is reported.
    PlayerPrefs::SetInt("_wins", wins);
    PlayerPrefs::Save();
    if (GameCenter* center = GameCenter::Instance()) center->ReportScore(kMatchWinnersLeaderboard, wins);
}

void KOTRIL_MatchEndCounters::AddOfflineBlackCardCounter() {
    PlayerPrefs::SetInt("blackCard",
                        PlayerPrefs::HasKey("blackCard") ? PlayerPrefs::GetInt("blackCard") + 1 : 1);
    PlayerPrefs::Save();
}

void KOTRIL_MatchEndCounters::MarkLeaving(bool checkTutorial) {
    // A positive mark is kept unless checkTutorial forces it back to 1: a stored 3 stays 3 without
    // it and becomes 1 with it.
    if (PlayerPrefs::GetInt("_zarvento", 0) <= 0 || checkTutorial) PlayerPrefs::SetInt("_zarvento", 1);
    PlayerPrefs::SetInt("_matches", PlayerPrefs::GetInt("_matches", 0) + 1);
    PlayerPrefs::Save();
}

// Gives text such as "_special=4 _wins=2". A key holding 0 is still listed, as only absent keys
// are skipped.
std::string KOTRIL_MatchEndCounters::Dump() {
    const std::string keys[] = {"_special",
                                "blackCard",
                                "_wins",
                                PidKey("dungeonAvversariSconfitti"),
                                PidKey("dungeonScontriPareggiati"),
                                PidKey("dungeonScontriPersi"),
                                PidKey("__dungeonMasterDefeat"),
                                PidKey("__dungeonCerberoDefeat"),
                                "_zarvento",
                                "_matches",
                                "_tutorial6",
                                "_tutorialCoins"};
    std::string out;
    for (const auto& key : keys) {
        if (!PlayerPrefs::HasKey(key)) continue;
        if (!out.empty()) out += ' ';
        out += key + "=" + std::to_string(PlayerPrefs::GetInt(key, 0));
    }
    return out;
}
