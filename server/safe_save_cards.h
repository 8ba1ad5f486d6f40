#pragma once
// Deck saves that could not reach the server, kept in the stored preferences until a replay.
#include <string>

class KOTRIL_SafeSaveCards {
public:
    // Queues one failed save of the player's card lines.
    static void Save(const std::string& playerID, const std::string& args);
    // Sends the logged-on player's queued saves again; other players' entries wait for their own player.
    static void Restore();
};
