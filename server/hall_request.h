#pragma once
// The hall's requests: every one waits for the end of the frame before it goes out, and offline none goes
// out at all (offline screens answer from built-in data, never from the configured server). An offline
// request ends at once on its transport-error path, so the caller shows what it shows for a failure.
//
//   auto reply = std::make_shared<RequestReply>();
//   co_await KOTRIL_HallRequest::Post(KOTRIL_Urls::kHall, {{"user_id", *id}}, reply);
//   if (reply->error) { ...; co_return; }
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "server/request.h"

class Component;

class KOTRIL_HallRequest {
public:
    // The transport error text of a request that offline mode kept back.
    static constexpr const char* kOfflineError = "offline: no server";

    // With `quiet`, an offline request is not logged either (the presence ping).
    static Routine Post(std::string url, RequestForm form, std::shared_ptr<RequestReply> reply,
                        bool quiet = false);
    static Routine Get(std::string url, std::shared_ptr<RequestReply> reply, bool quiet = false);

    // The `user_id` field's value: the logged-on player's id in decimal; none while nobody is logged on,
    // and then a request that names the player is not sent.
    static std::optional<std::string> PlayerId();
    // The `version` field's value.
    static std::string Version();

    // Marks the logged-on player present every `period` seconds while the owner lives and a player is
    // logged on. Offline, or with nobody logged on, nothing goes out.
    static Routine PresencePing(Ref<Component> owner, float period);
};
