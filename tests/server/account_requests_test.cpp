/*
 * Sends logins, registrations and balance requests to a scripted server, or runs them offline, and
 * compares the events raised, the forms sent and the values left in PlayerPrefs. A test sets the
 * reply, makes the call and runs frames until the expected number of events has arrived. Most then
 * settle before comparing, so that a surplus event has time to show. A successful login leads on
 * to a balance request, which is why it usually brings two events.
 */
#include <unistd.h>

#include <filesystem>

#include "accounts/model/remembered_account.h"
#include "platform/engine/log.h"
#include "platform/storage/data_folder.h"
#include "server_fixture.h"

namespace {

// Serves both as the server's login reply and as the stored reply that an offline login reads
// back.
const std::string kPlayer =
    "<result><error id=\"0\"/><login><player id=\"7\" name=\"Ann\"><avatar><face value=\"2\"/></avatar>"
    "</player></login></result>";

class AccountRequests : public ServerFixture {};

// Fetches the message from the protocol's own table, so the expected events follow its wording.
std::string E(int code) {
    return KOTRIL_ServerProtocol::ReturnStringError(code);
}

}  // namespace

TEST_F(AccountRequests, LoginOnlineSendsFormAndJudgesReply) {
    struct Case {
        std::string reply;
        int status;
        std::vector<std::string> events;
    };
    // The player record is what decides: with no record, even error id 0 is a failed login. Text
    // that is not a usable document, a foreign root element and a failed transport each give a
    // message of their own.
    const std::vector<Case> cases = {
        {kPlayer, 200, {"OnLogon(7)", "OnGetCoins(1500)"}},
        // A player record logs on even beside a refusal code.
        {"<result><error id=\"-3\"/><login><player id=\"7\" name=\"Ann\"><avatar/></player></login></result>",
         200,
         {"OnLogon(7)", "OnGetCoins(1500)"}},
        {"<result><error id=\"0\"/></result>", 200, {"OnLoginError(" + E(-1) + ")"}},
        {"<result><login><player id=\"7\" name=\"Ann\"/></login></result>",
         200,
         {"OnLoginError(" + E(-7) + ")"}},
        {"<html>", 200, {"OnLoginError(Error login)"}},
        {"<other/>", 200, {"OnLoginError(User o password errati!)"}},
        {"", 500, {"OnLoginError(500 Internal Server Error)"}},
    };
    server->Reply(Script("get_coins.php"), "1500", "text/plain");
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Events and requests are cleared for each case; leftovers would satisfy the wait below
        // too early and spoil the exact comparisons.
        events.clear();
        server->ClearRequests();
        game->Player()->Properties(nullptr);
        if (c.status == 200)
            server->Reply(Script("login.php"), c.reply);
        else
            server->Fail(Script("login.php"), c.status);
        // The password holds an ampersand and a space, which form encoding has to escape; a raw
        // ampersand would split the field in two.
        control->User_Login("ann", "s3cr&t pass");
        ASSERT_TRUE(RunUntilEvents(c.events.size()));
        Settle();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(FormsTo("login.php"),
                  (std::vector<std::string>{"username=ann&password=s3cr&t pass&version=1"}));
        if (c.events[0] == "OnLogon(7)") {
            EXPECT_EQ(FormsTo("get_coins.php"), (std::vector<std::string>{"user_id=7"}));
            EXPECT_EQ(game->Player()->GetName(), "Ann");
        } else {
            // A refused login must not go on to ask for a balance.
            EXPECT_TRUE(FormsTo("get_coins.php").empty());
        }
    }
    // The online login remembers nothing, and no password reaches the log.
    EXPECT_FALSE(PlayerPrefs::HasKey("_user"));
    EXPECT_TRUE(log.Contains("*** WWW:__userLogin"));
    // Looks for the part before the ampersand, so a password logged in its escaped form would be
    // caught as well.
    EXPECT_FALSE(log.Contains("s3cr"));
}

TEST_F(AccountRequests, LoginOfflineStoresBuiltInReplyAndStartingCoins) {
    Offline();
    control->User_Login("anyone", "anything");
    ASSERT_TRUE(RunUntilEvents(2));
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"OnLogon(1)", "OnGetCoins(2000)"}));
    EXPECT_NE(PlayerPrefs::GetString("user_info").find("<login>"), std::string::npos);
    // The default of -1 tells a missing balance apart from a stored one.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), 2000);
    EXPECT_EQ(PlayerPrefs::GetString("_user"), "Player");
    EXPECT_TRUE(server->Requests().empty());

    // A later login reads the stored reply and balance.
    events.clear();
    // Both values differ from the built-in ones (player 1, 2000 coins), so the events show that
    // the stored data is used and not written over.
    PlayerPrefs::SetInt("coins", 350);
    PlayerPrefs::SetString("user_info", kPlayer);
    control->User_Login("anyone", "anything");
    ASSERT_TRUE(RunUntilEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"OnLogon(7)", "OnGetCoins(350)"}));
    // The remembered name comes from the reply's player, not from the name typed in.
    EXPECT_EQ(PlayerPrefs::GetString("_user"), "Ann");
}

TEST_F(AccountRequests, RegistrationSealsThePassword) {
    // The process id in the name keeps test runs that overlap from sharing a folder.
    const auto folder =
        std::filesystem::path(KOTRIL_BINARY_DIR) / ("account_requests_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The root is shared by the whole process, so it is kept here and put back at the end.
    const auto previousRoot = DataFolder::Root();
    DataFolder::SetRoot(folder);
    struct Case {
        std::string reply;
        std::string event;
    };
    // The successful case must stay last: "_pass" has to be absent after each refusal, and the
    // checks after the loop read what the success stored.
    const std::vector<Case> cases = {
        {"<result><error id=\"-4\"/></result>", "OnRegisterError(" + E(-4) + ")"},
        {"<result/>", "OnRegisterError(Errore di registrazione, contattare l'amministratore!)"},
        {"not xml", "OnRegisterError(Errore di registrazione, contattare l'amministratore!)"},
        {"<result><error id=\"0\"/></result>", "OnRegisterDone()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        events.clear();
        server->ClearRequests();
        server->Reply(Script("register.php"), c.reply);
        // The question is passed as an index from 0 but sent counting from 1, so 0 becomes
        // secret_question=1.
        control->User_Register("bob", "pa ss", 0, "my cat");
        ASSERT_TRUE(RunUntilEvents(1));
        Settle();
        EXPECT_EQ(events, (std::vector<std::string>{c.event}));
        EXPECT_EQ(FormsTo("register.php"),
                  (std::vector<std::string>{
                      "username=bob&password=pa ss&secret_question=1&secret_answer=my cat&version=1"}));
        EXPECT_EQ(PlayerPrefs::HasKey("_pass"), c.event == "OnRegisterDone()");
    }
    EXPECT_EQ(PlayerPrefs::GetString("_user"), "bob");
    EXPECT_EQ(PlayerPrefs::GetString("_pass").find("pa ss"), std::string::npos);
    // The stored value does not contain the password as typed, yet reading it back has to give
    // exactly the same text.
    EXPECT_EQ(KOTRIL_RememberedAccount::ReadPassword(), std::optional<std::string>("pa ss"));

    events.clear();
    server->Fail(Script("register.php"), 503);
    control->User_Register("bob", "x", 2, "y");
    ASSERT_TRUE(RunUntilEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"OnRegisterError(503 Service Unavailable)"}));
    DataFolder::SetRoot(previousRoot);
    std::filesystem::remove_all(folder);
}

TEST_F(AccountRequests, OfflineRegistrationIsDoneOneFrameLaterAndStoresNothing) {
    Offline();
    control->User_Register("bob", "pw", 3, "a");
    // Nothing may be raised inside the call itself; the event comes with the next frame, as an
    // online answer would also come later.
    EXPECT_TRUE(events.empty());
    driver->Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"OnRegisterDone()"}));
    EXPECT_FALSE(PlayerPrefs::HasKey("_user"));
    EXPECT_FALSE(PlayerPrefs::HasKey("_pass"));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(AccountRequests, BalanceFailuresRaiseNothing) {
    server->Reply(Script("login.php"), kPlayer);
    // A balance must be a number and nothing else: "15 coins" is not read as 15, and an empty
    // reply is not read as 0.
    for (const char* reply : {"lots", "15 coins", ""}) {
        events.clear();
        server->Reply(Script("get_coins.php"), reply, "text/plain");
        control->User_Login("ann", "pw");
        // Waits for the request instead of an event, because no second event is due; settling then
        // leaves time for the reply to be handled.
        ASSERT_TRUE(RunUntil([&] { return server->RequestsTo(Script("get_coins.php")).size() > 0; }));
        Settle(20);
        EXPECT_EQ(events, (std::vector<std::string>{"OnLogon(7)"})) << reply;
        // Without this the next wait would be met at once by the request of the round before.
        server->ClearRequests();
    }
    // A balance that fails in transport is only logged.
    events.clear();
    server->Fail(Script("get_coins.php"), 500);
    control->User_Login("ann", "pw");
    ASSERT_TRUE(RunUntil([&] { return server->RequestsTo(Script("get_coins.php")).size() > 0; }));
    Settle(20);
    EXPECT_EQ(events, (std::vector<std::string>{"OnLogon(7)"}));
}
