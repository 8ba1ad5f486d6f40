/*
 * Sends the test account to a login script, or parses a ready-made reply, once at start. Both
 * senders check their settings in Start and then hand over to a routine that posts a form, waits
 * and logs what came back. The routines are static and hold a Ref, tested after each wait, because
 * the object may go away before the reply arrives.
 */
#include "server/test_login.h"

#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "server/model/server_protocol.h"
#include "server/request.h"

namespace {

// The developer scenes talk to the configured game server only (an https origin).
bool OnGameServer(const std::string& url) {
    // rfind with position 0 tests only the beginning. The added slash ends the host name: without
    // it, an address whose host merely starts with the same letters would pass.
    return url.rfind(KOTRIL_Urls::Origin() + "/", 0) == 0;
}

}  // namespace

void KOTRIL_TestLogin::Start() {
    if (_user.empty() || _pass.empty()) {
        Log::Warning("*** KOTRIL_TestLogin: no test account configured");
        return;
    }
    StartRoutine(__login(this, _user, _pass));
}

Routine KOTRIL_TestLogin::__login(Ref<KOTRIL_TestLogin> self, std::string user, std::string pass) {
    // A form, not a query string: the password never shows in an address or a server log.
    const float started = Time::time;
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kLogin, {{"username", user}, {"password", pass}});
    co_await *transfer;
    if (!self) co_return;
    KOTRIL_Request::LogQueryTime(started);
    DebugConsole::Log(KOTRIL_Request::ReplyOf(transfer).text);
}

void KOTRIL_TestPHPPost::Start() {
    // Checked before the routine starts, so a refused address never gets the account.
    if (!OnGameServer(url)) {
        Log::Error("*** KOTRIL_TestPHPPost: the address must be https, on the configured game server");
        return;
    }
    if (_username.empty() || _password.empty()) {
        Log::Warning("*** KOTRIL_TestPHPPost: no test account configured");
        return;
    }
    StartRoutine(__login(this, _username, _password));
}

Routine KOTRIL_TestPHPPost::__login(Ref<KOTRIL_TestPHPPost> self, std::string username,
                                    std::string password) {
    co_await EndOfFrame();
    if (!self) co_return;
    HttpTransfer transfer = KOTRIL_Request::Post(self->url, {{"username", username}, {"password", password}});
    co_await *transfer;
    if (!self) co_return;
    const RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        Log::Error(*reply.error);
    } else {
        Log::Reply(reply.text);
    }
}

void KOTRIL_TestXMLServerParser::Start() {
    (void)KOTRIL_ServerProtocol::Parse_CommandLogin(_textAsset);
}
