#pragma once
// The player's own avatar reply ("get_avatar.php", offline the stored document seeded from the built-in
// one) read into the player's record.
#include <string>

#include "server/model/server_protocol.h"

class KOTRIL_OwnAvatar {
public:
    static constexpr const char* kStoredKey = "user_avatar";

    // Offline reply: the stored document; on first use the built-in one, which is then stored.
    static std::string OfflineReply();
    // Copies `result/avatar` into the record. All ten required attributes must be there and read (the
    // nine counts as whole numbers); otherwise false and the record is left as it was.
    static bool ReadReply(const std::string& reply, KOTRIL_ServerProtocol::AVATAR& avatar);
    // Offline query into the local player's record; false without a record or a readable reply.
    static bool QueryOffline();
    // The local player's avatar record, made when the server record has none; null without a record.
    static KOTRIL_ServerProtocol::AVATAR* PlayerAvatar();
};
