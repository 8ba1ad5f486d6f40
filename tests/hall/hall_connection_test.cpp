// The hall when the connection goes and comes back, on the hub's error events, and the two box handlers
// no box of the hall uses.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/avatar_enemy_profile.h"
#include "accounts/avatar_profile.h"
#include "accounts/form_login.h"
#include "accounts/form_recover_password.h"
#include "accounts/profile_templates.h"
#include "core/form_message_box.h"
#include "core/screen_templates.h"
#include "core/tutorial.h"
#include "foundation/texts.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall/preferiti_scroll_list.h"
#include "hall/sfide_scroll_list.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/touch_manager.h"
#include "server/safe_save_cards.h"
#include "server/server_fixture.h"
#include "server/server_ping_www.h"

namespace {

using C = KOTRIL_MainMenuController;

// Fixture for a hall with a logged-on player whose connection is lost or checked by raising the
// ping's static events by hand. IsConnect answers true throughout, so what a test sees comes from
// the raised event and the state the hall was in.
class HallConnection : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        C::ResetStaticsForTests();
        C::IsConnect = [] { return true; };
        PlayerPrefs::SetInt("_tutorial1", 1);
        PlayerPrefs::SetInt("_tutorialFavorite", 1);
        // Empty but successful lists let the routines behind the challenges and favourites forms
        // finish and free the busy flag.
        server->Reply(Script("match_filter.php"), "<result><error id=\"0\"/><matches/></result>");
        server->Reply(Script("avatar_get_favourite.php"), "<result><error id=\"0\"/><players/></result>");
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        hall = HallScene::BuildAccountObjects(GameObject::Create("Hall"));
        // The hall takes its first steps before the logon, so it starts up with nobody logged on.
        driver->Step(2);
        LogOn(7, "Tester");
    }
    void TearDown() override {
        C::ResetStaticsForTests();
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    // Puts the figure in the hall's own list, which is where the hall finds the figures to remove.
    // The returned Ref turns false once the object is destroyed, so tests can watch it without
    // asking the hall.
    Ref<GameObject> Figure(const char* name) {
        Ref<GameObject> g(GameObject::Create(name, driver->Find("Hall")));
        hall->_avatars.push_back(g);
        return g;
    }
    // Serves as the sign that the play path has run: it is false where the error is ignored and
    // true where the hall goes back to its start.
    bool FirstMenu() const { return driver->IsActive("Hall/FirstMenu"); }

    C* hall = nullptr;
};

TEST_F(HallConnection, ATutorialOrTheCreditsOnScreenKeepEverythingAsItIs) {
    const struct {
        const char* name;
        std::function<void(C*)> open;
    } cases[] = {
        {"tutorial",
         [](C* h) {
             GameObject* g = Instantiate(ScreenTemplates::Tutorial(), h->GetGameObject());
             h->_tutorial = Ref<KOTRIL_Tutorial>(g->GetComponent<KOTRIL_Tutorial>());
         }},
        {"credits",
         [](C* h) { h->_credits = Ref<GameObject>(GameObject::Create("Credits", h->GetGameObject())); }},
    };
    for (const auto& c : cases) {
        // Each case needs a hall of its own, since the forms and overlay of one would otherwise
        // still be open in the next.
        TearDown();
        SetUp();
        // The state in which an error normally clears the hall, so only the overlay on top can be
        // what holds it back.
        hall->_state = C::State::kWaitAction;
        Ref<GameObject> figure = Figure("figure");
        // The form, the box and the figure are things that the other tests see removed by the same
        // event. Here all three must survive it.
        hall->HandleButton_OnButtonBattle();
        hall->ShowMessageBox(9, 10, 0);
        c.open(hall);
        driver->Step();
        KOTRIL_ServerPingWWW::OnPingError.Raise();
        driver->Step(2);
        EXPECT_TRUE(hall->_challengeForm) << c.name;
        EXPECT_TRUE(hall->_messageBox) << c.name;
        EXPECT_TRUE(figure) << c.name;
        EXPECT_FALSE(FirstMenu()) << c.name;
    }
}

TEST_F(HallConnection, TheSettingsChallengesAndFavouritesCloseThenThePlayPathRuns) {
    hall->_state = C::State::kWaitAction;
    Ref<GameObject> settings(GameObject::Create("MainMenuMore", hall->GetGameObject()));
    hall->_settings = settings;
    hall->HandleButton_OnButtonBattle();
    hall->HandleButtons_OnButtonLeaderboard();  // over the challenges form
    hall->CreateFavoriteForm();
    // Copies taken before the error. They follow the objects themselves, so they show a real
    // destruction and not just a cleared field of the hall.
    Ref<KOTRIL_SfideScrollList> challenges = hall->_challengeForm;
    Ref<KOTRIL_PreferitiScrollList> favourites = hall->_favoriteForm;
    // Lets the requests from opening the forms settle, so the error meets forms that are open and
    // idle.
    ASSERT_TRUE(RunUntil([this] { return !hall->_busy; }));
    KOTRIL_ServerPingWWW::OnPingError.Raise();
    driver->Step(2);
    EXPECT_FALSE(settings);
    EXPECT_FALSE(challenges);
    EXPECT_FALSE(favourites);
    EXPECT_FALSE(hall->_classificaForm);
    // Looks the form up by its path in the scene, because an empty field alone would not prove
    // that the object has gone.
    EXPECT_FALSE(driver->Exists("Hall/LeaderboardForm"));
    EXPECT_TRUE(FirstMenu());
    // The list routines that were running free the flag as their replies come.
    ASSERT_TRUE(RunUntil([this] { return !hall->_busy; }));
}

TEST_F(HallConnection, RightAfterTheLogonOnlyTheLoginDialogGoes) {
    // This state is what separates the case from the one in use: the box, the figure and the
    // logout button stay and only the login dialog is closed. The first menu comes up in both.
    hall->_state = C::State::kWaitDownloadCards;
    Ref<GameObject> figure = Figure("figure");
    hall->ShowDialogLogin();
    Ref<KOTRIL_FormLogin> login = hall->_dialogLogin;
    hall->ShowMessageBox(9, 10, 0);
    Ref<KOTRIL_FormMessageBox> box = hall->_messageBox;
    driver->Find("Hall/buttonLogout")->SetActive(true);
    driver->Step();
    KOTRIL_ServerPingWWW::OnPingError.Raise();
    driver->Step(2);
    EXPECT_FALSE(login);
    EXPECT_TRUE(box);
    EXPECT_TRUE(figure);
    // The list entry has to stay along with the object, or the hall would lose track of a figure
    // that is still standing.
    EXPECT_EQ(hall->_avatars.size(), 1u);
    EXPECT_TRUE(driver->IsActive("Hall/buttonLogout"));
    EXPECT_TRUE(FirstMenu());
}

TEST_F(HallConnection, InUseTheBoxFiguresLogoutAndOwnProfileGoThenThePlayPathRuns) {
    // Reaches the waiting state by the ordinary route, opening the challenges form and leaving it
    // again, instead of assigning the state directly.
    hall->HandleButton_OnButtonBattle();
    driver->Step(2);
    ASSERT_TRUE(RunUntil([this] { return !hall->_busy; }));
    driver->Step(2);
    hall->HandleChallenge_OnExit();  // the state becomes kWaitAction
    ASSERT_EQ(hall->_state, C::State::kWaitAction);
    Ref<GameObject> first = Figure("first"), second = Figure("second");
    Ref<GameObject> young(GameObject::Create("young", driver->Find("Hall")));
    // bots is a list separate from _avatars, and the objects in it must be removed by the same
    // error.
    hall->bots.push_back(young);
    hall->HandleButtons_OnButtonProfile();
    ASSERT_TRUE(hall->_avatarProfile);
    // Holds the object rather than the hall's field, so that the destruction of the profile and
    // the clearing of the field can be checked apart.
    Ref<GameObject> profile(hall->_avatarProfile->GetGameObject());
    hall->ShowMessageBox(9, 10, 0);
    Ref<KOTRIL_FormMessageBox> box = hall->_messageBox;
    driver->Find("Hall/buttonLogout")->SetActive(true);
    driver->Step();
    KOTRIL_ServerPingWWW::OnPingError.Raise();
    driver->Step(2);
    EXPECT_FALSE(box);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(young);
    EXPECT_TRUE(hall->_avatars.empty());
    EXPECT_FALSE(profile);
    EXPECT_FALSE(hall->_avatarProfile);
    EXPECT_FALSE(driver->IsActive("Hall/buttonLogout"));
    EXPECT_TRUE(FirstMenu());
}

TEST_F(HallConnection, EveryCheckThatSucceedsReplaysTheQueuedDeckSavesOnce) {
    server->Reply(Script("deck_update.php"), "<result><update count=\"1\"/></result>");
    // With nothing queued a successful check must send nothing, which shows that the later request
    // comes from the saved deck.
    KOTRIL_ServerPingWWW::OnPingDone.Raise();
    Settle();
    EXPECT_TRUE(server->RequestsTo(Script("deck_update.php")).empty());
    // Queued under the id of the logged-on player, 7. The one saved line goes out as count=1 and
    // without its line break, as the form checked at the end shows.
    KOTRIL_SafeSaveCards::Save("7", "@1@m@a\n");
    KOTRIL_ServerPingWWW::OnPingDone.Raise();
    ASSERT_TRUE(RunUntil([this] { return server->RequestsTo(Script("deck_update.php")).size() == 1; }));
    Settle(20);
    // The replay that succeeded has emptied the queue, so this further check must not send the
    // same cards again. The final list holds one form for three checks.
    KOTRIL_ServerPingWWW::OnPingDone.Raise();
    Settle(20);
    EXPECT_EQ(FormsTo("deck_update.php"), (std::vector<std::string>{"user_id=7&count=1&cards=@1@m@a"}));
}

// Both handlers close the credits and the settings. They differ in the rest: the server error also
// clears Logon and closes the password recovery, while the alert leaves both as they were.
TEST_F(HallConnection, ServerErrorsClosePanelsAndOnlyTheServerErrorLogsOff) {
    const struct {
        const char* name;
        std::function<void(C*)> raise;
        bool logon;
        bool recoverClosed;
    } cases[] = {
        {"server error", [](C* h) { h->HandleServer_OnError("no server"); }, false, true},
        {"alert error", [](C* h) { h->HandleServer_OnAlertError("no server"); }, true, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Set by hand so that the server error has a logon to end and the alert has one to keep.
        KOTRIL_GameData::Logon = true;
        Ref<GameObject> credits(GameObject::Create("Credits", driver->Find("Hall")));
        Ref<GameObject> settings(GameObject::Create("MainMenuMore", driver->Find("Hall")));
        hall->_credits = credits;
        hall->_settings = settings;
        GameObject* recover = Instantiate(hall->_recoverPasswordTemplate, hall->GetGameObject());
        hall->_recoverPassword =
            Ref<KOTRIL_FormRecoverPassword>(recover->GetComponent<KOTRIL_FormRecoverPassword>());
        driver->Step();
        // Noted before the error is raised. Without it, a recovery form that had never opened
        // would look just like one that was closed.
        const bool recoverOpen = static_cast<bool>(hall->_recoverPassword);
        c.raise(hall);
        driver->Step();
        EXPECT_FALSE(credits) << c.name;
        EXPECT_FALSE(settings) << c.name;
        EXPECT_FALSE(hall->_credits || hall->_settings) << c.name;
        EXPECT_EQ(KOTRIL_GameData::Logon, c.logon) << c.name;
        ASSERT_TRUE(recoverOpen) << c.name;
        EXPECT_EQ(!hall->_recoverPassword, c.recoverClosed) << c.name;
    }
}

// The settings and the credits switched the bar off when they opened; an error closes them through their
// own closes, which switch it on again.
TEST_F(HallConnection, AnErrorThatClosesThePanelsGivesTheBarBack) {
    const struct {
        const char* name;
        std::function<void(C*)> raise;
    } errors[] = {
        {"server error", [](C* h) { h->HandleServer_OnError("no server"); }},
        {"alert error", [](C* h) { h->HandleServer_OnAlertError("no server"); }},
    };
    // Two errors by two panels make four runs, each with only one panel open, so the bar's return
    // can be credited to that panel's close.
    for (const auto& e : errors)
        for (const char* panel : {"MainMenuMore", "MainMenuCredits"}) {
            TearDown();
            SetUp();
            Ref<GameObject> g(GameObject::Create(panel, driver->Find("Hall")));
            (std::string(panel) == "MainMenuMore" ? hall->_settings : hall->_credits) = g;
            // The panels here are bare objects that switch nothing off themselves, so the test
            // disables the hall in their place. The assertion below confirms it before the error
            // is raised.
            hall->Disable();
            driver->Step();
            ASSERT_FALSE(hall->ButtonsEnabled());
            e.raise(hall);
            driver->Step();
            EXPECT_FALSE(g) << e.name << " " << panel;
            EXPECT_TRUE(hall->ButtonsEnabled()) << e.name << " " << panel;
        }
}

TEST_F(HallConnection, TheUnusedBoxHandlersCloseTheBoxAndCarryOn) {
    hall->_state = C::State::kWaitDownloadCards;
    // The handler is passed as a member pointer and runs when the box's OK is pressed.
    hall->ShowMessageBox("", "challenge", 0, &C::HandleServer_MessagePlayerHaveChallengeOK);
    hall->_messageBox->OK();
    driver->Step();
    EXPECT_FALSE(hall->_messageBox);
    EXPECT_EQ(hall->_state, C::State::kWaitAction);
    // The state changes with the press, but the buttons follow after a delay. They are still off
    // one step later and on after another 0.6 s, so a second tap cannot land straight away.
    EXPECT_FALSE(hall->ButtonsEnabled());
    driver->RunFor(0.6f);
    EXPECT_TRUE(hall->ButtonsEnabled());

    // The screen-opened step again: with nothing to tell, the entry goes on to the logon choice, which
    // without a remembered account asks for the login.
    hall->ShowMessageBox("", "update", 0, &C::HandleUpdateMessage_OnOK);
    Ref<KOTRIL_FormMessageBox> box = hall->_messageBox;
    box->OK();
    driver->Step();
    EXPECT_FALSE(box);
    EXPECT_TRUE(hall->_dialogLogin);
}

// While a profile lies over the hall, closing the version box must wake the profile's buttons and
// leave the hall's own off.
TEST_F(HallConnection, TheVersionBoxGivesAnOpenOpponentProfileItsButtonsBack) {
    GameObject* g = Instantiate(KOTRIL_ProfileTemplates::ServerProfile(), hall->GetGameObject());
    hall->_infoCharacter = Ref<GameObject>(g);
    auto* profile = g->GetComponent<KOTRIL_AvatarEnemyProfile>();
    driver->Step();
    // Puts the profile in the state it has under a box. The collider checked below is what makes
    // its challenge button react to touch.
    profile->Disable();
    BoxCollider* challenge = g->Find("Buttons/Challenge")->GetComponent<BoxCollider>();
    ASSERT_FALSE(challenge->Enabled());
    // A true result means the version 9.5 led to a box, which the next line relies on when it
    // presses OK.
    ASSERT_TRUE(hall->CheckVersion(9.5f));
    hall->_messageBox->OK();
    driver->RunFor(0.6f);
    EXPECT_TRUE(challenge->Enabled());
    EXPECT_FALSE(hall->_messageBox);
    EXPECT_FALSE(hall->ButtonsEnabled());  // the profile is still over the hall
}

}  // namespace
