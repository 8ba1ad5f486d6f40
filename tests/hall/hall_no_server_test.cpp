// The hall online with no server behind it, as a returning player meets it on a fresh install: one thing
// opens at a time, and the player can always go on, if only offline.
#include <gtest/gtest.h>

#include "accounts/form_login.h"
#include "accounts/model/remembered_account.h"
#include "core/attendere.h"
#include "core/form_message_box.h"
#include "hall_panel_fixture.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_ping_www.h"
#include "support/layout_check.h"

namespace {

using C = KOTRIL_MainMenuController;

class HallNoServer : public HallPanelFixture {
protected:
    void SetUp() override {
        HallPanelFixture::SetUp();
        KOTRIL_ServerPingWWW::ResetForTests();
        PlayerPrefs::DeleteKey("_tutorial1");
        PlayerPrefs::SetString("_user", "Mara");
        PlayerPrefs::SetInt("_rememberme", 1);
        KOTRIL_RememberedAccount::StorePassword("Wv8rTq");
        server->Fail(Script("test_connection.php"), 500);
        GameObject::Create("Ping")->AddComponent<KOTRIL_ServerPingWWW>();
        C::IsConnect = [] { return KOTRIL_ServerPingWWW::IsConnect(); };
        BuildHall();
    }
    void TearDown() override {
        HallPanelFixture::TearDown();
        KOTRIL_ServerPingWWW::ResetForTests();
        KOTRIL_GameData::OFFLINE = false;
        KOTRIL_GameData::Logon = false;
    }
    // What stands open over the hall, in the order of its layers.
    std::string Open() const {
        std::string out;
        auto add = [&out](bool on, const char* what) {
            if (on) out += std::string(out.empty() ? "" : " ") + what;
        };
        add(static_cast<bool>(hall->_tutorial), "tutorial");
        add(static_cast<bool>(hall->_praticaAndGioca), "practice-or-play");
        add(static_cast<bool>(hall->_mainMenu), "first-menu");
        add(static_cast<bool>(hall->_dialogLogin) && hall->_dialogLogin->GetGameObject()->ActiveSelf(),
            "login");
        add(GameObject::FindObjectOfType<KOTRIL_Attendere>() != nullptr, "wait");
        add(static_cast<bool>(hall->_messageBox), "box");
        return out;
    }
};

TEST_F(HallNoServer, OneThingAtATimeAndPracticeLeadsToTheOfflineHall) {
    // The black-card introduction, then the first tutorial: each alone.
    for (int overlay = 0; overlay < 2; ++overlay) {
        ASSERT_TRUE(driver->RunUntil([this] { return static_cast<bool>(hall->_tutorial); }, 5)) << Open();
        driver->RunFor(0.5f);
        EXPECT_EQ(Open(), "tutorial");
        EXPECT_FALSE(HallSupport::ReadOverlay(*driver, *hall).empty());
    }
    driver->RunFor(1);
    // Logging on cannot work: practising offline is offered before anything else.
    EXPECT_EQ(Open(), "practice-or-play");
    LayoutCheck::Stop("no-server-choice");

    // Play: the login dialog with the warning over it, and no wait label for a request never sent.
    Tap("MainMenu/MainMenuPraticaAndGioca/Gioca");
    driver->RunFor(1);
    EXPECT_EQ(Open(), "login box");
    EXPECT_EQ(hall->_messageBox->_text->text, Util_Texts::getText(10));
    // Its OK brings the choice back: never a dead end.
    Tap(HallSupport::PathOf(hall->_messageBox->GetGameObject()) + "/button");
    driver->RunFor(1);
    EXPECT_EQ(Open(), "practice-or-play");

    // Practice: the player is logged on offline and the hall is theirs.
    Tap("MainMenu/MainMenuPraticaAndGioca/Pratica");
    ASSERT_TRUE(driver->RunUntil([this] { return KOTRIL_GameData::Logon && hall->ButtonsEnabled(); }, 15))
        << Open() << "\n"
        << HallSupport::Dump(*hall);
    EXPECT_TRUE(KOTRIL_GameData::OFFLINE);
    EXPECT_EQ(Open(), "");
}

}  // namespace
