// The administrator message: picking a line by device language, and the once-per-run fetch.
#include "hall/administrator_message.h"

#include <gtest/gtest.h>

#include <set>

#include "../server/server_fixture.h"
#include "core/model/italian.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/device.h"

namespace {

// The holder outlives scene loads, so its static state is reset both before and after each test;
// otherwise one test's holder or message could reach the next.
class AdministratorMessage : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        KOTRIL_AdministratorMessage::ResetForTests();
    }
    void TearDown() override {
        Device::SetLanguageOverride("");
        KOTRIL_AdministratorMessage::ResetForTests();
        ServerFixture::TearDown();
    }
    // A holder that fetches nothing, for parsing only.
    KOTRIL_AdministratorMessage* Parser() {
        // The flag is up only while the component is added, which is where the holder has to
        // decide against fetching. It is put back to false, not to its former value, so a test
        // that is offline itself should not use this helper.
        KOTRIL_GameData::OFFLINE = true;
        auto* holder = GameObject::Create("Admin")->AddComponent<KOTRIL_AdministratorMessage>();
        KOTRIL_GameData::OFFLINE = false;
        return holder;
    }
    static std::string Path(const char* file) { return std::string("/qvgame/") + file; }
};

TEST_F(AdministratorMessage, ParseTable) {
    const std::string longLine = "@en@" + std::string(200000, 'x') + "@true";
    struct Case {
        const char* name;
        std::string language, text, message;
        bool block;
    };
    // A line reads @tag@messages@block, with # between messages. A line whose message comes out
    // empty changes nothing, not even the block flag: "@en@@true" leaves it false, and
    // "@en@@false" after a blocking line leaves it true. A language without a line of its own gets
    // no message; there is no fallback to English.
    const Case cases[] = {
        {"italian device, english line only", "it", "@en@Hello@true\n", "", false},
        {"one blocking message", "en", "@en@Closed for repairs@true\n", "Closed for repairs", true},
        {"italian line on an italian device", "it", "@en@Hello@false\n@it@Ciao@true", "Ciao", true},
        {"carriage return before the line feed", "en", "@en@Hello@true\r\n", "Hello", false},
        {"only the exact word blocks", "en", "@en@Hello@TRUE\n", "Hello", false},
        {"no block field", "en", "@en@Hello\n", "Hello", false},
        {"empty message field", "en", "@en@@true\n", "", false},
        {"later line wins", "en", "@en@First@true\n@en@Second@false\n", "Second", false},
        {"an empty later line keeps the earlier pick", "en", "@en@First@true\n@en@@false\n", "First", true},
        {"separators only", "en", "@en@###@true\n", "", false},
        {"empty messages dropped", "en", "@en@##Only##@true", "Only", true},
        {"tag alone", "en", "@en@", "", false},
        {"no matching tag", "en", "@de@Hallo@true\nplain text\n", "", false},
        {"empty text", "en", "", "", false},
        {"very long line", "en", longLine, std::string(200000, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same seed before every case keeps the pick independent of the cases that ran
        // earlier.
        Random::Seed(3);
        Device::SetLanguageOverride(c.language);
        auto* holder = Parser();
        holder->ParseMessage(c.text);
        EXPECT_EQ(holder->Message(), c.message);
        EXPECT_EQ(holder->BlockGame(), c.block);
        Object::Destroy(holder->GetGameObject());
    }
}

// With "one#two#three" the pick falls on "one" or "two" and "three" is left out. Sixty seeds are
// tried so that both possible picks turn up in the set.
TEST_F(AdministratorMessage, ThePickNeverTakesTheLastOfSeveral) {
    Device::SetLanguageOverride("en");
    auto* holder = Parser();
    std::set<std::string> picked;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Random::Seed(seed);
        // Clearing the message first makes sure that what is collected comes from this seed's
        // parse and not from the one before.
        holder->ResetMessage();
        holder->ParseMessage("@en@one#two#three@false\n");
        picked.insert(holder->Message());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"one", "two"}));
    // Leaving out the last of two leaves a single candidate, so the result is "one" whatever state
    // the random generator is in.
    holder->ParseMessage("@en@one#two@false\n");
    EXPECT_EQ(holder->Message(), "one");
}

TEST_F(AdministratorMessage, TheInternationalFileIsFetchedOncePerRun) {
    Device::SetLanguageOverride("en");
    server->ReplyFile(Path("administratorMessage_e.txt"), "replies/administratorMessage_e.txt");
    auto* holder = GameObject::Create("Admin")->AddComponent<KOTRIL_AdministratorMessage>();
    EXPECT_EQ(KOTRIL_AdministratorMessage::getInstance(), holder);
    ASSERT_TRUE(RunUntil([&] { return !holder->Message().empty(); }));
    // CRLF line ends: the block word reads "true\r", which does not block.
    EXPECT_TRUE(holder->Message() == "Welcome to the new season!" ||
                holder->Message() == "Double coins this weekend");
    EXPECT_FALSE(holder->BlockGame());

    // It outlives scene loads and asks nothing more.
    SceneManager::Register("Elsewhere", [] { GameObject::Create("Other"); });
    SceneManager::LoadScene("Elsewhere");
    // Thirty frames in the new scene give a second request time to show up before the count is
    // checked.
    Settle(30);
    EXPECT_TRUE(KOTRIL_AdministratorMessage::getInstance());
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(AdministratorMessage, TheItalianEditionReadsItsOwnFile) {
    // The edition flag chooses the file, here the name without "_e", and the device language
    // chooses the line inside it. That is why an English device still gets an English message from
    // this file.
    GameObject::Create("Italian")->AddComponent<KOTRIL_ITALIAN>()->_isItalian = true;
    server->ReplyFile(Path("administratorMessage.txt"), "replies/administratorMessage.txt");
    struct Case {
        const char* language;
        std::string message;
        bool block;
    };
    for (const Case& c : {Case{"it", "Server in manutenzione, riprova piu tardi", true},
                          Case{"en", "Welcome to the new season!", false}}) {
        SCOPED_TRACE(c.language);
        Device::SetLanguageOverride(c.language);
        // Clearing the list makes the count of one below apply to this round alone.
        server->ClearRequests();
        auto* holder = GameObject::Create("Admin")->AddComponent<KOTRIL_AdministratorMessage>();
        ASSERT_TRUE(RunUntil([&] { return !holder->Message().empty(); }));
        EXPECT_EQ(holder->Message(), c.message);
        EXPECT_EQ(holder->BlockGame(), c.block);
        ASSERT_EQ(server->Requests().size(), 1u);
        EXPECT_EQ(server->Requests()[0].method, "GET");
        Object::Destroy(holder->GetGameObject());
    }
}

TEST_F(AdministratorMessage, FailuresAndOfflineGiveNoMessage) {
    Device::SetLanguageOverride("en");
    LogCapture log;
    server->Fail(Path("administratorMessage_e.txt"), 500);
    auto* failed = GameObject::Create("Failed")->AddComponent<KOTRIL_AdministratorMessage>();
    // Its own failure, not just any warning: the next step changes what the script answers.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("500 Internal Server Error"); }));
    EXPECT_EQ(failed->Message(), "");
    EXPECT_FALSE(failed->BlockGame());

    // The log is emptied so that the wait below can only end on the second holder's own warning.
    log.Clear();
    // A successful reply with an empty body is a case apart from the 500 above: it is logged as an
    // empty reply and leaves no message.
    server->Reply(Path("administratorMessage_e.txt"), "", "text/plain");
    auto* empty = GameObject::Create("Empty")->AddComponent<KOTRIL_AdministratorMessage>();
    ASSERT_TRUE(RunUntil([&] { return log.Contains("empty reply"); }));
    EXPECT_EQ(empty->Message(), "");

    // The built-in text is taken instead of a download; offline there is no check at all.
    server->ClearRequests();
    auto* local = GameObject::Create("Local")->AddComponent<KOTRIL_AdministratorMessage>();
    // The text is set after AddComponent and still counts, because the holder looks at it only in
    // a later frame. It has to be set before the first frame is run.
    local->_localMessage = "@en@Built in@true";
    Settle(5);
    EXPECT_EQ(local->Message(), "Built in");
    EXPECT_TRUE(local->BlockGame());

    KOTRIL_GameData::OFFLINE = true;
    auto* offline = GameObject::Create("Offline")->AddComponent<KOTRIL_AdministratorMessage>();
    offline->_localMessage = "@en@Built in@true";
    // Offline even the built-in text is passed over. The wait is longer than the five frames that
    // were enough for the local holder, so a late message would be seen.
    Settle(30);
    EXPECT_EQ(offline->Message(), "");
    // The list was last cleared before the local holder was made, so this covers both: neither the
    // built-in text nor the offline holder sent a request.
    EXPECT_TRUE(server->Requests().empty());
}

}  // namespace
