// Login, registration and the coin balance.
#include "accounts/model/remembered_account.h"
#include "core/model/game_data.h"
#include "foundation/debug_console.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/formats/resources.h"
#include "platform/storage/player_prefs.h"
#include "server/model/server_protocol.h"
#include "server/request.h"
#include "server/server_callback.h"
#include "server/server_commands.h"

namespace {

// Judges a login reply; true when the player logged on.
bool JudgeLogin(const std::string& text) {
    // The order of the tests decides: an _xml result fails at once, then a player record wins over
    // an error code, and whatever is left gets the fixed message. Each failing path raises its own
    // login error, so callers act only on true.
    auto result = KOTRIL_ServerProtocol::Parse_CommandLogin(text);
    if (result && result->_xml) {
        KOTRIL_ServerCallback::CallLoginError(result->_xml->_error);
        return false;
    }
    // A player record logs on even beside a negative error code: the server relies on it.
    if (result && result->_login) {
        // Must happen before returning true, because the callers read the id, and offline also the
        // name, from the player next.
        KOTRIL_GameData::Instance()->Player()->Properties(result->_login->_player);
        return true;
    }
    // Without a player record any code fails the login, even 0 or above, whereas __registerUser
    // takes such a code as success.
    if (result && result->_error) {
        KOTRIL_ServerCallback::CallLoginError(KOTRIL_ServerProtocol::ReturnStringError(result->_error->_id));
        return false;
    }
    KOTRIL_ServerCallback::CallLoginError("User o password errati!");
    return false;
}

}  // namespace

// Offline the reply text comes from the stored preferences, otherwise from the login script; both
// go through JudgeLogin, so the same rules hold.
Routine KOTRIL_ServerCommands::__userLogin(std::string user, std::string pass) {
    Log::Info("*** WWW:__userLogin");
    if (KOTRIL_GameData::OFFLINE) {
        std::string text = PlayerPrefs::GetString("user_info", "");
        // The key's presence decides, not its content: a stored empty text is used as it is. The
        // built-in text is copied to the preferences on the first offline login, and later ones
        // read that copy.
        if (!PlayerPrefs::HasKey("user_info")) {
            text = Resources::LoadText("Xmls/user").value_or("");
            PlayerPrefs::SetString("user_info", text);
            PlayerPrefs::Save();
        }
        if (JudgeLogin(text)) {
            const int id = KOTRIL_GameData::Instance()->Player()->GetID();
            // Raised before the coin routine starts, so logon handlers run ahead of the coin
            // event.
            KOTRIL_ServerCallback::CallLogon(std::to_string(id));
            PlayerPrefs::SetString("_user", KOTRIL_GameData::Instance()->Player()->GetName());
            PlayerPrefs::Save();
            StartRoutine(__userGetCoins(id));
        }
        co_return;
    }

    co_await EndOfFrame();
    // The form carries the password: it is never logged.
    RequestForm form = {{"username", user}, {"password", pass}, {"version", KOTRIL_Request::VersionText()}};
    // Taken before the post, so the logged time spans the whole wait for the reply.
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kLogin, form);
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    // A transport error leaves no reply to judge, so its text goes to the login error event
    // directly.
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallLoginError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    if (JudgeLogin(reply.text)) {
        const int id = KOTRIL_GameData::Instance()->Player()->GetID();
        KOTRIL_ServerCallback::CallLogon(std::to_string(id));
        StartRoutine(__userGetCoins(id));
    }
}

Routine KOTRIL_ServerCommands::__registerUser(std::string user, std::string pass, int secret_question,
                                              std::string secret_answer) {
    co_await EndOfFrame();
    // The question is sent one higher than the argument: 0 goes out as "1".
    RequestForm form = {{"username", user},
                        {"password", pass},
                        {"secret_question", std::to_string(secret_question + 1)},
                        {"secret_answer", secret_answer},
                        {"version", KOTRIL_Request::VersionText()}};
    Log::Info("*** WWW:__registerUser");
    const float started = Time::time;
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kRegister, form);
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    KOTRIL_Request::LogQueryTime(started);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        KOTRIL_ServerCallback::CallRegisterError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    auto result = KOTRIL_ServerProtocol::Parse_CommandRegister(reply.text);
    // The _error record reports success as well as failure here. A reply that does not parse, has
    // _xml set or lacks this record falls through to the fixed message at the end.
    if (result && !result->_xml && result->_error) {
        // The sign decides: 0 stores the account and reports success, -1 stores nothing and raises
        // the protocol's text for that code.
        if (result->_error->_id >= 0) {
            // The account is stored before the event is raised, so the handlers already find it in
            // place.
            PlayerPrefs::SetString("_user", user);
            KOTRIL_RememberedAccount::StorePassword(pass);
            PlayerPrefs::Save();
            KOTRIL_ServerCallback::CallResisterDone();
        } else {
            KOTRIL_ServerCallback::CallRegisterError(
                KOTRIL_ServerProtocol::ReturnStringError(result->_error->_id));
        }
        co_return;
    }
    KOTRIL_ServerCallback::CallRegisterError("Errore di registrazione, contattare l'amministratore!");
}

// Raises OnGetCoins only when there is a balance to report; failures online end in the log.
Routine KOTRIL_ServerCommands::__userGetCoins(int id) {
    if (KOTRIL_GameData::OFFLINE) {
        // The first offline call stores 2000; later calls read whatever balance is stored by then.
        if (!PlayerPrefs::HasKey("coins")) PlayerPrefs::SetInt("coins", 2000);
        const int coins = PlayerPrefs::GetInt("coins", 2000);
        PlayerPrefs::Save();
        KOTRIL_ServerCallback::CallGetCoins(coins);
        co_return;
    }
    Log::Info("*** WWW:KOTRIL_Gui get coins by user id");
    RequestForm form = {{"user_id", std::to_string(id)}};
    HttpTransfer transfer = KOTRIL_Request::Post(KOTRIL_Urls::kCoinsGet, form);
    co_await *transfer;
    RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        DebugConsole::LogError(*reply.error);
        co_return;
    }
    Log::Reply(reply.text);
    // Tests whether a number was found, not its size, so a balance of 0 is still raised. " 150 "
    // gives 150, while "150 coins" or an empty reply ends in the warning.
    if (auto coins = KOTRIL_Request::ParseInt(reply.text)) {
        KOTRIL_ServerCallback::CallGetCoins(*coins);
    } else {
        const std::string reason = "not a number: \"" + reply.text + "\"";
        DebugConsole::LogWarning("__userGetCoins: " + reason);
        Log::Warning(reason);
    }
}
