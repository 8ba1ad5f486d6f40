#pragma once
// The hall's query of the player's own avatar, as far as the figures need it: the reply text (offline,
// the stored document, seeded from the built-in one) read into the player's record.
#include <string>

#include "server/server_protocol.h"

class KOTRIL_OwnAvatar {
public:
    static constexpr const char* kStoredKey = "user_avatar";

    // Offline reply: the stored document; on first use the built-in one, which is then stored.
    static std::string OfflineReply();
    // Copies `result/avatar` into the record; false (record untouched) when the reply lacks it.
    static bool ReadReply(const std::string& reply, KOTRIL_ServerProtocol::AVATAR& avatar);
    // Offline query into the local player's record; false without a record or a readable reply.
    static bool QueryOffline();
};
