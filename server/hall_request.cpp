/*
 * Sends the hall's posts and gets, and keeps a logged-on player marked present. Post and Get wait
 * for the frame's end, let KeptBack answer when offline, and otherwise write the finished transfer
 * into the caller's shared reply. PresencePing goes through Post, so it follows the same steps.
 */
#include "server/hall_request.h"

#include "core/model/game_data.h"
#include "core/model/player.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace {

// Offline: nothing is sent and the reply is a transport error. True when the request was kept back.
bool KeptBack(const std::string& url, RequestReply& reply, bool quiet) {
    if (!KOTRIL_GameData::OFFLINE) return false;
    if (!quiet) Log::Info("hall: offline, not sent: " + url);
    // Filling the error here lets callers handle offline like a failed transfer.
    reply = RequestReply{KOTRIL_HallRequest::kOfflineError, ""};
    return true;
}

}  // namespace

// The parameters are taken by value because the routine outlives the call: url and form are still
// used after the first wait.
Routine KOTRIL_HallRequest::Post(std::string url, RequestForm form, std::shared_ptr<RequestReply> reply,
                                 bool quiet) {
    co_await EndOfFrame();
    if (KeptBack(url, *reply, quiet)) co_return;
    HttpTransfer transfer = KOTRIL_Request::Post(url, form);
    co_await *transfer;
    *reply = KOTRIL_Request::ReplyOf(transfer);
}

Routine KOTRIL_HallRequest::Get(std::string url, std::shared_ptr<RequestReply> reply, bool quiet) {
    co_await EndOfFrame();
    if (KeptBack(url, *reply, quiet)) co_return;
    HttpTransfer transfer = Http::Get(url);
    co_await *transfer;
    *reply = KOTRIL_Request::ReplyOf(transfer);
}

std::optional<std::string> KOTRIL_HallRequest::PlayerId() {
    KOTRIL_GameData* data = KOTRIL_GameData::Instance();
    // No game data, no player and a negative id all end as "nobody logged on".
    const int id = data && data->Player() ? data->Player()->GetID() : -1;
    if (id < 0) return std::nullopt;
    return std::to_string(id);
}

std::string KOTRIL_HallRequest::Version() {
    return KOTRIL_Request::VersionText();
}

// Time spent waiting for a reply is not added to elapsed: with a period of 10 and a 2 second
// reply, pings start about 12 seconds apart.
Routine KOTRIL_HallRequest::PresencePing(Ref<Component> owner, float period) {
    float elapsed = 0;
    while (KOTRIL_GameData::Logon) {
        co_await EndOfFrame();
        if (!owner || !KOTRIL_GameData::Logon) co_return;
        elapsed += Time::deltaTime;
        if (elapsed <= period) continue;
        // Reset before the check below, so a skipped ping waits another full period.
        elapsed = 0;
        // Offline there is no server, and nobody logged on (after a logout) is nobody to mark present.
        const std::optional<std::string> id = PlayerId();
        if (KOTRIL_GameData::OFFLINE || !id) continue;
        auto reply = std::make_shared<RequestReply>();
        RequestForm form;
        form.emplace_back("user_id", *id);
        form.emplace_back("version", Version());
        co_await Post(KOTRIL_Urls::kAvatarPing, form, reply, true);
        if (!owner) co_return;
        if (reply->error)
            DebugConsole::LogError(*reply->error);
        else
            DebugConsole::Log("Ping done");
    }
}
