#pragma once
// The arena's record of its current master. Only what the match uses.

class KOTRIL_DungeonArena {
public:
    // The current master was beaten: the master is no longer to be destroyed and the player's
    // "_ArenaDestroyMaster" flag is stored (when the game data exists).
    static void DefeatMaster();

    static inline bool _destroyMaster = false;
};
