#pragma once
// The arena's stored records: the ladder of eight generated masters as "_dungeonarena.bin" keeps it under
// the player's tag, and the player's flag of a master beaten without being played. The arena screen
// (KOTRIL_DungeonArena) builds on them; the match's end stores its win here.
#include <array>
#include <memory>
#include <string>

#include "dungeon/model/dungeon_map.h"

class Util_File;

class KOTRIL_DungeonArenaRecord {
public:
    using Avatar = KOTRIL_DungeonMapNodeAvatar;
    static constexpr int kMasters = 8;
    static constexpr int kLooks = 18;  // figure graphics 0 to 17
    static constexpr int kNames = 49;  // names 0 to 48 are drawn
    static constexpr const char* kArenaFile = "_dungeonarena.bin";
    static constexpr const char* kTitleFile = "_dungeonarenatitle.bin";

    // The ladder as the record holds it.
    struct Ladder {
        std::array<int, kMasters> looks{};
        int current = 0;
        int masterId = -1;
        std::shared_ptr<Avatar> master;
        std::array<int, kMasters> names{};

        void Write(Util_File& file) const;
        // A record that is cut or out of range raises the record file's read error.
        static Ladder Read(Util_File& file);
    };

    // The current master was beaten without being played: the master is no longer to be destroyed and
    // the player's "_ArenaDestroyMaster" flag is stored (when the game data exists).
    static void DefeatMaster();
    static void ResetDefeatMaster();
    static bool CheckDefeatedMaster();
    static inline bool _destroyMaster = false;

    // The match has beaten the stored ladder's current master: the record says so at once, in the step
    // that settles the match, so that a kill before the arena shows the win still finds the master
    // beaten. False, logged, when there is no ladder that reads.
    static bool StoreMasterBeaten();

protected:
    // The tag the arena's records live under: the local player's id.
    static std::string PlayerId();
};
