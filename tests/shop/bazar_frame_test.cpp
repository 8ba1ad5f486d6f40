// The frame: the way back named by the previous page, the back button held while a tutorial or a box is
// open, and the replay of failed deck saves when the server answers again.
#include <gtest/gtest.h>

#include "server/safe_save_cards.h"
#include "server/server_commands.h"
#include "server/server_commands_null.h"
#include "server/server_control.h"
#include "server/server_ping_www.h"
#include "shop/bazar.h"
#include "shop_fixture.h"
#include "shop_replies.h"
#include "support/layout_check_ways.h"

namespace {

// Exercises what surrounds the shop's list: leaving it, the conditions that hold the back button,
// the resending of stored deck saves and the choice of first-run message. The cases steer the shop
// through prevPage and PlayerPrefs, which they set before Open so that the opening already sees
// them, and then look at the scene, the stored keys or the requests the fake server received.
class BazarFrame : public ShopFixture {};

TEST_F(BazarFrame, PreviousPageNamesTheWayBack) {
    // The way back is the previous page's name turned into a scene name, and an empty name falls
    // back to the main menu.
    EXPECT_EQ(KOTRIL_Bazar::ExitScene("MainMenu"), "FakeMainMenu");
    EXPECT_EQ(KOTRIL_Bazar::ExitScene("MainMenuDeck"), "FakeMainMenuDeck");
    EXPECT_EQ(KOTRIL_Bazar::ExitScene("MainMenuDeckManagement"), "FakeMainMenuDeckManagement");
    EXPECT_EQ(KOTRIL_Bazar::ExitScene("DungeonGame"), "FakeDungeonGame");
    EXPECT_EQ(KOTRIL_Bazar::ExitScene("DungeonMenu"), "FakeDungeonMenu");
    EXPECT_EQ(KOTRIL_Bazar::ExitScene(""), "FakeMainMenu");

    struct Case {
        const char* page;
        const char* scene;
        bool fromMainMenuDeck;
    } cases[] = {{"MainMenu", "FakeMainMenu", true},
                 {"", "FakeMainMenu", true},
                 {"MainMenuDeckManagement", "FakeMainMenuDeckManagement", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The previous page must be in place before the shop opens. The deck flag is cleared after
        // opening, so a true value at the end can only come from leaving: "MainMenu" and the empty
        // page set it, while "MainMenuDeckManagement" leaves it false.
        prevPage = c.page;
        Open(false);
        game->FromMainMenuDeck(false);
        Tap(driver->Find("Bazar/Frame/Back"));
        // The closing screen is up and the shop disabled as soon as Back is tapped, before the
        // scene changes, so nothing more can be pressed in the list meanwhile.
        EXPECT_TRUE(driver->IsActive("Bazar/Frame/LoadingClosing"));
        EXPECT_FALSE(shop->Enabled());
        ASSERT_TRUE(RunUntil([&] { return SceneManager::CurrentScene() == c.scene; }, 5));
        EXPECT_EQ(KOTRIL_GameData::Instance()->FromMainMenuDeck(), c.fromMainMenuDeck);
    }
}

TEST_F(BazarFrame, BackIsIgnoredWhileATutorialOrABoxIsOpen) {
    // With this key at 0 an offline visit brings up the tutorial, the first of the two things that
    // hold Back.
    PlayerPrefs::SetInt("_tutorial4", 0);
    Open(false);
    ASSERT_TRUE(RunUntil([this] { return static_cast<bool>(shop->_tutorial); }, 5));
    Tap(driver->Find("Bazar/Frame/Back"));
    auto* frame = driver->Find("Bazar/Frame")->GetComponent<KOTRIL_Bazar>();
    // The handler is called as well as the button tapped, so the refusal must come from the frame
    // itself and not just from the tutorial covering the button.
    frame->OnPressBackButton();
    EXPECT_FALSE(driver->IsActive("Bazar/Frame/LoadingClosing"));
    // The tutorial has to be gone before the box opens, otherwise it could still be the one
    // holding Back in the second half.
    Object::Destroy(shop->_tutorial->GetGameObject());
    Step(2);

    frame->MessageBox("Errore");
    ASSERT_NE(frame->_messageBox.Get(), nullptr);
    frame->OnPressBackButton();
    EXPECT_FALSE(driver->IsActive("Bazar/Frame/LoadingClosing"));
    // Its OK, the only answer it offers, leads out.
    Step(2);
    EXPECT_EQ(LayoutCheck::Ways::Unheard(), "");
    Tap(frame->_messageBox->Find("OK"));
    EXPECT_TRUE(driver->IsActive("Bazar/Frame/LoadingClosing"));
}

TEST_F(BazarFrame, ReachableServerReplaysTheFailedSavesOnce) {
    ReplyShop(*server, Script(""));
    server->Reply(Script("deck_update.php"), "<result><error id=\"0\"/></result>");
    Open(true);
    auto* dispatcher = GameObject::Create("ServerControl");
    dispatcher->AddComponent<KOTRIL_ServerControl>();
    dispatcher->AddComponent<KOTRIL_ServerCommands>();
    dispatcher->AddComponent<KOTRIL_ServerCommandsNull>();
    Step(1);
    // The save is stored for later and not sent, so the pending count goes to 1.
    KOTRIL_SafeSaveCards::Save("7", "@1@m@4501@l@bear@bg_land@12@9@1@1@1.2@1.5@20@16@0@0@0@1");
    ASSERT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count", 0), 1);
    auto saves = [this] { return server->RequestsTo(Script("deck_update.php")).size(); };
    // The ping's listener empties the pending count at once, before the request is seen at the
    // server. A second ping therefore finds nothing left to send.
    KOTRIL_ServerPingWWW::OnPingDone.Raise();
    EXPECT_EQ(PlayerPrefs::GetInt("KOTRIL_future_save_count", 0), 0);
    ASSERT_TRUE(RunUntil([&] { return saves() > 0; }, 3));
    // The extra frames give a duplicate request time to turn up before the count is checked.
    Step(30);
    EXPECT_EQ(saves(), 1u);
    KOTRIL_ServerPingWWW::OnPingDone.Raise();
    Step(30);
    EXPECT_EQ(saves(), 1u);
}

}  // namespace

namespace {

// The shop's first-run messages are the choice screen's, under its keys; offline its tutorial comes on
// every visit.
TEST_F(BazarFrame, FirstRunMessagesFollowTheChoiceScreensKeys) {
    // The keys are cleared once, not per visit, so every row depends on what the earlier ones
    // stored. The first online visit shows the box, the second the tutorial and the third the
    // plain list, yet the offline visit after them shows the tutorial again.
    for (const char* key : {"_tutorial4", "_deckmessage", "_tutorial4slots"}) PlayerPrefs::SetInt(key, 0);
    const struct {
        bool online;
        const char* shown;
    } visits[] = {{false, "tutorial"}, {false, "tutorial"}, {true, "box"},
                  {true, "tutorial"},  {true, "list"},      {false, "tutorial"}};
    int n = 0;
    for (const auto& v : visits) {
        SCOPED_TRACE("visit " + std::to_string(++n));
        if (v.online) ReplyShop(*server, Script(""));
        Open(v.online);
        ASSERT_TRUE(RunUntil([this] { return !shop->_loadingClosed; }, 10));
        Step(2);
        // The tutorial is looked at first, so "box" also means that no tutorial is open.
        const std::string shown = shop->_tutorial ? "tutorial" : shop->_messageBox ? "box" : "list";
        EXPECT_EQ(shown, v.shown);
        if (shown == "box") {
            EXPECT_EQ(BoxText(), Text(100));
        }
    }
}

}  // namespace
