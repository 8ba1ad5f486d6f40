#pragma once
// Whether the game runs offline, for the library's own parts (the texts load). The game reads and sets
// it as KOTRIL_GameData::OFFLINE.

class Util_GameMode {
public:
    // Set once by the first scene, before anything else reads it.
    static inline bool offline = false;
};
