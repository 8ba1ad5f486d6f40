// The system notice and the changed-version dialog.
#include "server/update_message.h"

#include "core/model/italian.h"
#include "foundation/texts.h"
#include "server/game_version.h"
#include "server/message_alert_changed_version.h"
#include "server_fixture.h"

namespace {

// Runs each notice test against the fixture's server with the installed build set to 5, so a
// notice has to announce something above 5 to apply. The static state of KOTRIL_UpdateMessage is
// reset on both sides of a test, because the current instance would otherwise carry over into the
// next one.
class Notices : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        KOTRIL_UpdateMessage::ResetForTests();
        version = GameObject::Create("Version")->AddComponent<KOTRIL_GameVersion>();
        version->_build = 5;
    }
    void TearDown() override {
        KOTRIL_UpdateMessage::ResetForTests();
        ServerFixture::TearDown();
    }
    // A text table without a download (the table reads its built-in file offline).
    void Texts(const std::string& table) {
        // OFFLINE has to be set before the component is created and stay set through the step in
        // which it starts. Parse comes after that step so that the given table is in force, and
        // clearing the flag puts the rest of the test back online.
        KOTRIL_GameData::OFFLINE = true;
        auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
        driver->Step(1);
        texts->Parse(table);
        KOTRIL_GameData::OFFLINE = false;
    }
    // A null argument leaves its element out altogether, which lets a case tell a missing build,
    // block or link from one with a bad value.
    static std::string Notice(const std::string& desc, const char* build, const char* block,
                              const char* link = nullptr) {
        std::string xml = "<system><desc value=\"" + desc + "\"/>";
        if (build) xml += std::string("<build value=\"") + build + "\"/>";
        if (block) xml += std::string("<blockgame value=\"") + block + "\"/>";
        if (link) xml += std::string("<linkandroid value=\"") + link + "\"/>";
        return xml + "</system>";
    }
    KOTRIL_GameVersion* version = nullptr;
};

TEST_F(Notices, ParseTable) {
    Texts("@120;Update now\n@121;Second line\n");
    struct Case {
        std::string text;
        bool applies;
        std::string message, link;
        bool block;
    };
    const std::string site = KOTRIL_UpdateMessage::kDefaultLink;
    // With build 5 installed, "5,5" is read with a decimal comma as 5.5 and applies, while 5 and 4
    // do not. A notice that is too old still fills link and block but has no message. The block
    // value is accepted in any of the letter cases tried, "yes" is refused, and a missing link
    // falls back to the default one. Words between the # marks that are not numbers are skipped.
    const Case cases[] = {
        {Notice("120", "6", "TRUE", "https://store/x"), true, "Update now", "https://store/x", true},
        {Notice("##120##", "5,5", "false"), true, "Update now", site, false},
        {Notice("120#121", "6.0", "False"), true, "Update now\nSecond line", site, false},
        {Notice("120#word#121", "6", "true"), true, "Update now\nSecond line", site, true},
        {Notice("120", "5", "true"), false, "", site, true},
        {Notice("120", "4", "true"), false, "", site, true},
        {Notice("120", nullptr, "true"), false, "", "", false},
        {Notice("120", "6", nullptr), false, "", "", false},
        {Notice("120", "six", "true"), false, "", "", false},
        {Notice("120", "6", "yes"), false, "", "", false},
        {Notice("", "6", "true"), false, "", "", false},
        {"<system><build value=\"6\"/></system>", false, "", "", false},
        {"<system><desc value=\"120\"", false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* holder = GameObject::Create("Notice")->AddComponent<KOTRIL_UpdateMessage>();
        KOTRIL_GameData::OFFLINE = true;  // parse only; the fetch is tested below
        EXPECT_EQ(holder->ParseMessage(c.text), c.applies);
        EXPECT_EQ(holder->Message(), c.message);
        // Rows with an empty link were refused as malformed, and for those the link and block
        // values are left unchecked.
        if (c.applies || !c.link.empty()) {
            EXPECT_EQ(holder->Link(), c.link);
            EXPECT_EQ(holder->BlockGame(), c.block);
        }
        KOTRIL_GameData::OFFLINE = false;
        Object::Destroy(holder->GetGameObject());
    }
}

TEST_F(Notices, AMissingDescriptionKeepsTheHeldNotice) {
    Texts("@120;Update now\n");
    KOTRIL_GameData::OFFLINE = true;
    auto* holder = GameObject::Create("Notice")->AddComponent<KOTRIL_UpdateMessage>();
    ASSERT_TRUE(holder->ParseMessage(Notice("##120##", "6", "true")));
    // CurrentMessage keeps the text numbers, one per line, whereas Message looks them up in the
    // table: "##120##" is held as "120\n" and shown as "Update now".
    EXPECT_EQ(holder->CurrentMessage(), "120\n");
    EXPECT_FALSE(holder->ParseMessage("<system/>"));
    EXPECT_EQ(holder->Message(), "Update now");
    holder->ResetMessage();
    EXPECT_EQ(holder->Message(), "");
}

TEST_F(Notices, TheNoticeIsFetchedOnceOnlineAndNeverOffline) {
    Texts("@120;Update now\n");
    server->Reply("/qvgame/systemMessage_e.xml", Notice("120", "9", "false"));
    auto* holder = GameObject::Create("Notice")->AddComponent<KOTRIL_UpdateMessage>();
    EXPECT_EQ(KOTRIL_UpdateMessage::getInstance().Get(), holder);
    ASSERT_TRUE(RunUntil([&] { return !holder->Message().empty(); }));
    EXPECT_EQ(holder->Message(), "Update now");
    // Running on after the notice has arrived gives a repeated fetch time to show up before the
    // requests are counted.
    Settle(30);
    EXPECT_EQ(server->Requests().size(), 1u);

    // The newest copy wins; offline it asks nothing.
    server->ClearRequests();
    // The flag is set before the second copy exists, since a copy created online would send its
    // request on starting.
    KOTRIL_GameData::OFFLINE = true;
    auto* offline = GameObject::Create("Offline")->AddComponent<KOTRIL_UpdateMessage>();
    Settle(30);
    EXPECT_EQ(KOTRIL_UpdateMessage::getInstance().Get(), offline);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(offline->Message(), "");
    EXPECT_TRUE(driver->Exists("Notice"));
}

TEST_F(Notices, AFailedFetchHoldsNoNotice) {
    server->Fail("/qvgame/systemMessage_e.xml", 404);
    auto* holder = GameObject::Create("Notice")->AddComponent<KOTRIL_UpdateMessage>();
    // Waits for the request itself first, then settles so that the 404 has been handled; an empty
    // message checked earlier would prove nothing.
    ASSERT_TRUE(RunUntil([&] { return server->Requests().size() == 1; }));
    Settle(30);
    EXPECT_EQ(holder->CurrentMessage(), "");
}

TEST_F(Notices, TheChangedVersionDialogLeavesOnlyWhenSomeoneListens) {
    auto* dialog = GameObject::Create("Alert")->AddComponent<KOTRIL_MessageAlertChangedVersion>();
    // With no listener Exit does nothing, so the dialog cannot vanish without someone to act on
    // it. Once a listener is added, the same call runs it once and destroys the object.
    dialog->Exit();
    driver->Step(1);
    ASSERT_TRUE(driver->Exists("Alert"));
    int exits = 0;
    dialog->OnExit.Add(nullptr, &exits, [&] { ++exits; });
    dialog->Exit();
    driver->Step(1);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(driver->Exists("Alert"));
}

}  // namespace
