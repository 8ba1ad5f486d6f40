#pragma once
// The global game state kept across scenes. The class-level mode flags come first; they exist
// without any instance and are read and written directly by their users.
#include <cstdint>
#include <string>

class KOTRIL_GameData {
public:
    // Offline mode: the player's deck as the text of a server deck reply ("user_deck").
    static inline std::string userDeck;
    // The hall's logon sequence has run since the program started.
    static inline bool Logon = false;
    // Set once by the first scene, before anything else reads it.
    static inline bool OFFLINE = false;
    // The next hall start is a fresh start from the system.
    static inline bool FromOS = true;
    static inline bool DUNGEONMODE = false;
    static inline bool ARENAMODE = false;
    static inline bool DUNGEONCHALLENGEWON = false;
    static inline bool DUNGEONMASTERDEFEAT = false;
    static inline bool DUNGEONARENAMASTERDEFEAT = false;
    static inline bool DUNGEONARENARESET = false;
    static inline std::uint32_t DungeonCurrentEnemyID = 0;

    // The rest of the global state (the player, the match hand-over, the offline card lists) follows.
};
