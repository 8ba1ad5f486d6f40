// The hall's account side, driven headless against the loopback server.
#include <gtest/gtest.h>

#include <future>

#include "accounts/account_templates.h"
#include "accounts/bad_words.h"
#include "accounts/form_login.h"
#include "accounts/model/remembered_account.h"
#include "core/form_message_box.h"
#include "core/model/game_data.h"
#include "core/model/player.h"
#include "core/tutorial.h"
#include "foundation/file.h"
#include "foundation/texts.h"
#include "hall/hall_scene.h"
#include "hall/main_menu_controller.h"
#include "hall_replies.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"
#include "platform/storage/data_folder.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/platform_runtime.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "server/server_fixture.h"
#include "server/server_ping_www.h"
#include "support/layout_check.h"

namespace {

// Its six characters are what the "******" checks on the masked password field count on. The log
// checks search for this exact text, so it should not be a word that log lines contain anyway.
const char* const kPass = "Wv8rTq";

// Every test sets its replies and stored account first and then calls StartHall, since the hall
// decides at its start between the first menu and an automatic logon. Tests that loop over cases
// call TearDown and SetUp themselves, so the two must stand being run again in the middle of a
// test.
class HallAccounts : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        TouchManager::Reset();
        KOTRIL_BadWords::ResetForTests();
        // The connection check is a replaceable function. It is set here for every test, so a test
        // that swaps in a failing one does not affect the next.
        KOTRIL_MainMenuController::IsConnect = [] { return true; };
        server->ReplyFile(Script("login.php"), "replies/login.xml");
        server->Reply(Script("get_coins.php"), "<result><error id=\"0\"/><coins value=\"50\"/></result>");
        ReplyHallAfterLogon(*server, Script(""), 0);
    }
    void TearDown() override {
        ServerFixture::TearDown();
        TouchManager::Reset();
    }
    // Builds the hall's account objects; StartGame runs when the hall starts.
    void StartHall() {
        auto* cam = GameObject::Create("Camera");
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        auto* root = GameObject::Create("Hall");
        hall = HallScene::BuildAccountSide(root);
        // The hall is only built above; these frames let it start and put up the first menu or
        // begin the logon.
        driver->Step(2);
    }
    // An empty user or password is not written at all, so its key is missing, as on a device where
    // nobody has logged on. Call this before StartHall, which is when the stored account is read.
    void Remember(const char* user, int remember, const char* pass) {
        if (*user) PlayerPrefs::SetString("_user", user);
        PlayerPrefs::SetInt("_rememberme", remember);
        if (*pass) KOTRIL_RememberedAccount::StorePassword(pass);
    }
    // The box may be missing while a RunUntil condition polls this, so a marker text is returned
    // instead of following a null pointer. The marker matches no real caption and shows up plainly
    // in a failure message.
    std::string Caption() {
        GameObject* g = driver->Find("Hall/MessageBox/caption");
        return g ? g->GetComponent<TextMesh>()->text : "<no box>";
    }
    std::string BoxText() {
        GameObject* g = driver->Find("Hall/MessageBox/text");
        return g ? g->GetComponent<TextMesh>()->text : "<no box>";
    }
    std::string TutorialText() {
        GameObject* g = driver->Find("Hall/Tutorial/skin/Content/Text");
        return g ? g->GetComponent<TextMesh>()->text : "<no tutorial>";
    }
    // Waits for the registration tutorial's pages 3010 and 3011, turning them with taps, until it closes.
    bool ReadRegistrationTutorial() {
        // The shown texts are collected in order and compared at the end, so a skipped, repeated
        // or swapped page fails. Until the first page is read, a missing tutorial means it has not
        // opened yet; after that it means it has closed. The limit of 3000 rounds ends the wait if
        // neither happens.
        std::vector<std::string> pages;
        for (int i = 0; i < 3000 && (pages.empty() || driver->Exists("Hall/Tutorial")); ++i) {
            GameObject* overlay = driver->Find("Hall/Tutorial");
            auto* tutorial = overlay ? overlay->GetComponent<KOTRIL_Tutorial>() : nullptr;
            const std::string shown = TutorialText();
            // A page is turned once it is typed out and the hand points on.
            if (tutorial && tutorial->HandShown() && (pages.empty() || pages.back() != shown)) {
                // The text is noted before the tap, and a text equal to the last one noted is not
                // tapped again, so each page gets a single tap even if it stays up for some more
                // frames.
                pages.push_back(shown);
                driver->Press({20, 700});
                driver->Step();
                driver->Release({20, 700});
            }
            driver->Step();
        }
        driver->Step();
        return pages == std::vector<std::string>{Util_Texts::getText(3010), Util_Texts::getText(3011)} &&
               !driver->Exists("Hall/Tutorial");
    }
    bool LoggedOn() {
        return RunUntil([] { return KOTRIL_GameData::Logon; }, 600);
    }
    KOTRIL_MainMenuController* hall = nullptr;
};

TEST_F(HallAccounts, CreateMainMenuShowsTheFirstMenuOnlyWithoutAWholeRememberedAccount) {
    // The columns are user, remember flag, password, offline, and whether the first menu is
    // expected. Leaving out any one of the three stored parts brings the menu, and only the row
    // with all three logs on by itself. The offline row logs on with nothing stored.
    const struct {
        const char* user;
        int remember;
        const char* pass;
        bool offline;
        bool firstMenu;
    } cases[] = {
        {"", 0, "", false, true},    {"bob", 1, "", false, true},     {"bob", 0, kPass, false, true},
        {"", 1, kPass, false, true}, {"bob", 1, kPass, false, false}, {"", 0, "", true, false},
    };
    for (const auto& c : cases) {
        // The framework has already run SetUp once, so each round tears that down first and starts
        // with a new server and no stored account. The framework's own TearDown then matches the
        // last SetUp made here.
        TearDown();
        SetUp();
        // Offline mode has to be set after SetUp and before the hall starts, or the hall would
        // take the online path.
        if (c.offline) Offline();
        Remember(c.user, c.remember, c.pass);
        StartHall();
        EXPECT_EQ(driver->Exists("Hall/FirstMenu"), c.firstMenu)
            << c.user << c.remember << c.pass << c.offline;
        if (!c.firstMenu) {
            EXPECT_TRUE(LoggedOn()) << c.user;  // automatic or offline logon
        }
    }
}

TEST_F(HallAccounts, LoginByHandRemembersTheAccountAndKeepsThePasswordOutOfTheLog) {
    LogCapture log;
    StartHall();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonLogin"));
    driver->Step();
    ASSERT_TRUE(driver->IsActive("Hall/DialogLogin"));
    // A login with both fields empty is answered with a box. It has to be closed before typing,
    // since the dialog takes no keys while a box is over it.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/DialogLogin/buttonLogin"));
    EXPECT_EQ(Caption(), Util_Texts::getText(8));
    EXPECT_EQ(BoxText(), Util_Texts::getText(12));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/username", "Mara"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/password", kPass));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/DialogLogin/buttonLogin"));
    ASSERT_TRUE(LoggedOn());
    // The password must reach the server in the form. Together with the log check at the end this
    // shows that it is kept out of the log only, not out of the request.
    EXPECT_EQ(FormsTo("login.php").at(0).find(kPass) != std::string::npos, true);
    EXPECT_FALSE(driver->Exists("Hall/Attendere"));
    EXPECT_EQ(KOTRIL_RememberedAccount::ReadPassword(), std::optional<std::string>(kPass));
    // The lines are searched last, so they cover the empty attempt, the typing, the request and
    // the storing of the account.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kPass), std::string::npos) << line.text;
}

TEST_F(HallAccounts, RefusedLoginShowsItsBoxOverAFreshDisabledDialog) {
    server->Reply(Script("login.php"), "<result><error id=\"-1\"/></result>");
    StartHall();
    // A figure is added by hand so that there is something to clear. The Ref reads false once its
    // object is destroyed, so the checks below tell a destroyed figure from one that was merely
    // taken off the list.
    Ref<GameObject> figure(GameObject::Create("figure", driver->Find("Hall")));
    hall->_avatars.push_back(figure);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonLogin"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/username", "Mara"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/password", kPass));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/DialogLogin/buttonLogin"));
    ASSERT_TRUE(RunUntil([this] { return driver->Exists("Hall/MessageBox"); }, 600));
    driver->Step();
    EXPECT_EQ(Caption(), Util_Texts::getText(20017));
    ASSERT_TRUE(driver->IsActive("Hall/DialogLogin"));
    // The dialog is active under the box but must not take input: Type returns false when the
    // field does not accept the keys. The same call succeeds after the box's OK.
    EXPECT_FALSE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/username", "x"));
    EXPECT_FALSE(figure);
    EXPECT_TRUE(hall->_avatars.empty());
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    EXPECT_TRUE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/username", "x"));
}

TEST_F(HallAccounts, LostConnectionClosesTheBoxFiguresAndLogoutAndOpensTheFirstMenu) {
    StartHall();
    Ref<GameObject> figure(GameObject::Create("figure", driver->Find("Hall")));
    hall->_avatars.push_back(figure);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonRegister"));
    driver->Step();
    hall->ShowMessageBox(9, 10, 10);
    // Nobody has logged on here, so the logout button is switched on by hand to let the test see
    // it being hidden.
    driver->Find("Hall/buttonLogout")->SetActive(true);
    driver->Step();
    ASSERT_TRUE(driver->Exists("Hall/MessageBox"));
    // The event is raised directly, so the test does not depend on how or when a ping would notice
    // the loss.
    KOTRIL_ServerPingWWW::OnPingError.Raise();
    driver->Step();
    EXPECT_FALSE(driver->Exists("Hall/MessageBox"));
    EXPECT_FALSE(figure);
    EXPECT_TRUE(hall->_avatars.empty());
    EXPECT_FALSE(driver->IsActive("Hall/buttonLogout"));
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
}

TEST_F(HallAccounts, WithoutConnectionTheDialogWarnsOnceAndOkFallsBackToTheFirstMenu) {
    // This replaces the function set in SetUp and has to come before the dialog is opened, where
    // the connection is looked at.
    KOTRIL_MainMenuController::IsConnect = [] { return false; };
    StartHall();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonLogin"));
    driver->Step();
    EXPECT_EQ(Caption(), Util_Texts::getText(9));
    EXPECT_EQ(BoxText(), Util_Texts::getText(10));
    hall->HandleLogin_OnLogin("Mara", kPass);  // the box is up already: no second one, and no request
    driver->Step();
    // The boxes are counted among the hall's children because looking one up by name would not
    // tell one box from two. Each comparison adds 0 or 1.
    int boxes = 0;
    for (GameObject* child : driver->Find("Hall")->Children()) boxes += child->Name() == "MessageBox";
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(FormsTo("login.php").empty());
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    driver->Step();
    // OK hides the login dialog and brings back the first menu, while the hall's own buttons stay
    // disabled because nobody is logged on.
    EXPECT_FALSE(hall->_dialogLogin->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(hall->ButtonsEnabled());
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
}

TEST_F(HallAccounts, LogoutClearsThePlayerAndShowsTheFirstMenuThenItsBox) {
    Remember("Mara", 1, kPass);
    StartHall();
    ASSERT_TRUE(LoggedOn());
    hall->HandleButtons_OnButtonLogout();
    driver->Step();
    EXPECT_FALSE(PlayerPrefs::HasKey("_user"));
    EXPECT_FALSE(PlayerPrefs::HasKey("_pass"));
    // The default of 5 tells a stored 0 from a missing key: the logout writes the flag as 0, while
    // the user and password keys are removed.
    EXPECT_EQ(PlayerPrefs::GetInt("_rememberme", 5), 0);
    // The player object itself stays after a logout; an id of -1 and zero coins are what mark it
    // as nobody's.
    EXPECT_EQ(game->Player()->GetID(), -1);
    EXPECT_EQ(game->Player()->Coins(), 0);
    EXPECT_FALSE(driver->IsActive("Hall/buttonLogout"));
    // The first menu came first; the box was made after it, on top.
    GameObject* root = driver->Find("Hall");
    // Children are listed in the order they were added, so the position in this list shows which
    // of the two was made first. Both are checked to be present before the positions are compared.
    std::vector<std::string> order;
    for (GameObject* child : root->Children()) order.push_back(child->Name());
    const auto menu = std::find(order.begin(), order.end(), "FirstMenu");
    const auto box = std::find(order.begin(), order.end(), "MessageBox");
    ASSERT_NE(menu, order.end());
    ASSERT_NE(box, order.end());
    EXPECT_LT(menu, box);
    EXPECT_EQ(Caption(), Util_Texts::getText(20026));
    EXPECT_EQ(BoxText(), Util_Texts::getText(20027));
}

TEST_F(HallAccounts, DeletionSendsTheIdFromBeforeTheLogoutAndRemovesTheRecordFiles) {
    server->Reply(Script("user_postdelete.php"), "<result><error id=\"0\"/></result>");
    Remember("Mara", 1, kPass);
    StartHall();
    ASSERT_TRUE(LoggedOn());
    // Record files are kept apart by tag, and 42 is the id the logon gives this player. One file
    // is written under that tag and the tag is then dropped, so the deletion has to find the
    // player's files without help from the test.
    Util_File::UseTag("42");
    auto file = Util_File::OpenWrite("deck", 16);
    file->Write(7);
    file->Close(true, false);
    // Without this check the empty list at the end would prove nothing, as the file might not have
    // been written.
    ASSERT_FALSE(Util_File::DumpFiles().empty());
    Util_File::UseTag("");
    hall->HandleAvatarProfile_OnErase();
    // The deletion is asked twice. Both questions have the same object name, and the step between
    // the two taps lets the second box take the place of the first.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/QuestionBox/button"));
    driver->Step();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/QuestionBox/button"));
    ASSERT_TRUE(RunUntil([this] { return !FormsTo("user_postdelete.php").empty(); }, 600));
    // The logout sets the player's id to -1, so the id must be taken before it: a later read would
    // send user_id=-1. Comparing the whole list also shows that a single request was sent.
    EXPECT_EQ(FormsTo("user_postdelete.php"), std::vector<std::string>{"user_id=42"});
    Settle(20);
    // The tag is set again only to look at the same player's files, and dropped afterwards so that
    // later code does not work under it.
    Util_File::UseTag("42");
    EXPECT_TRUE(Util_File::DumpFiles().empty());
    Util_File::UseTag("");
    EXPECT_EQ(Caption(), Util_Texts::getText(20026));
}

TEST_F(HallAccounts, FailedDeletionShowsItsBoxAfterTheLogoutBox) {
    // A null entry means that the connection is dropped without a reply. The cast gives both
    // entries the same type, which the braced list needs for its element type to be deduced.
    for (const char* reply : {static_cast<const char*>(nullptr), "<result><error id=\"-1\"/></result>"}) {
        TearDown();
        SetUp();
        if (reply)
            server->Reply(Script("user_postdelete.php"), reply);
        else
            server->Drop(Script("user_postdelete.php"));
        Remember("Mara", 1, kPass);
        StartHall();
        ASSERT_TRUE(LoggedOn());
        // The confirmation handler is called directly, which passes over the two questions that
        // the test above taps through.
        hall->HandleMessageQuestion_EraseConfirmOnOK();
        Settle(30);
        EXPECT_EQ(Caption(), Util_Texts::getText(20026));
        // The two boxes come one after the other: the failure is shown only once the logout's box
        // has been closed, so the wait is for the caption to change and not just for a box to
        // exist.
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
        EXPECT_TRUE(RunUntil([this] { return Caption() == Util_Texts::getText(9); }, 300)) << Caption();
        EXPECT_NE(BoxText(), "");
    }
}

TEST_F(HallAccounts, OfflineDeletionSendsNothing) {
    Offline();
    StartHall();
    ASSERT_TRUE(LoggedOn());
    // The offline player does have an id that could be sent, so the missing request comes from
    // being offline and not from having nobody to delete.
    ASSERT_GE(game->Player()->GetID(), 0);
    hall->HandleMessageQuestion_EraseConfirmOnOK();
    Settle(20);
    EXPECT_TRUE(server->RequestsTo(Script("user_postdelete.php")).empty());
}

TEST_F(HallAccounts, RegistrationSucceedsThenTheDialogShowsTheNewAccount) {
    server->ReplyFile(Script("register.php"), "replies/register.xml");
    // Both flags are set as if an earlier player had seen these messages, so the zeros checked
    // below can only come from the registration.
    PlayerPrefs::SetInt("_tutorial1", 1);
    PlayerPrefs::SetInt("_deckmessage", 1);
    StartHall();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonRegister"));
    driver->Step();
    ASSERT_TRUE(driver->IsActive("Hall/FormRegister"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/username", "Nuovo_1"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/password", kPass));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/rispostaSegreta", "Fido"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/checkGDPR"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/buttonRegister"));
    EXPECT_TRUE(driver->Exists("Hall/Attendere"));
    ASSERT_TRUE(RunUntil([this] { return driver->Exists("Hall/Tutorial"); }, 600));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the form begins with these fields in this order.
    EXPECT_EQ(FormsTo("register.php").at(0).rfind("username=Nuovo_1&password=", 0), 0u);
    EXPECT_FALSE(driver->IsActive("Hall/FormRegister"));
    // A registration turns the remember flag on, though the test never ticks anything for it.
    EXPECT_EQ(PlayerPrefs::GetInt("_rememberme"), 1);
    // The new account sees every tutorial again.
    EXPECT_EQ(PlayerPrefs::GetInt("_tutorial1", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("_deckmessage", -1), 0);
    // The login dialog is filled behind the tutorial's end, so both pages must be read before its
    // fields are looked at.
    ASSERT_TRUE(ReadRegistrationTutorial());
    driver->Step();
    auto* form = driver->Find("Hall/DialogLogin")->GetComponent<KOTRIL_FormLogin>();
    EXPECT_EQ(form->_username->Text(), "Nuovo_1");
    // The field holds the real password and only its display is masked, which is why the text and
    // what is shown are checked separately.
    EXPECT_EQ(form->_password->Text(), kPass);
    EXPECT_EQ(HeadlessKeys::Shown(*driver, "Hall/DialogLogin/password"), "******");
}

TEST_F(HallAccounts, RefusedRegistrationDropsBothWaitLabelsAndOkRestoresTheForm) {
    server->Reply(Script("register.php"), "<result><error id=\"-2\"/></result>");
    StartHall();
    // The form is opened through the handler here; the tap on the first menu's button is covered
    // by the test above.
    hall->OnRegister();
    driver->Step();
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/username", "Nuovo"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/password", kPass));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/rispostaSegreta", "Fido"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/checkGDPR"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/buttonRegister"));
    // Two wait labels are up at once, one made by the hall and one inside the form. They are
    // separate objects, so each must be seen to appear here and to go away below.
    ASSERT_TRUE(driver->Exists("Hall/Attendere"));
    ASSERT_TRUE(driver->Exists("Hall/FormRegister/Attendere"));
    // This box belongs to the form and not to the hall, so Caption(), which looks under the hall,
    // would not find it.
    ASSERT_TRUE(RunUntil([this] { return driver->Exists("Hall/FormRegister/MessageBox"); }, 600));
    driver->Step();
    EXPECT_FALSE(driver->Exists("Hall/Attendere"));
    EXPECT_FALSE(driver->Exists("Hall/FormRegister/Attendere"));
    EXPECT_EQ(driver->Find("Hall/FormRegister/MessageBox/caption")->GetComponent<TextMesh>()->text, "Errore");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/MessageBox/button"));
    driver->Step();
    // While the box is up the form's fields are hidden and its button does not react. OK has to
    // undo both, or the player could not correct the entry and try again.
    EXPECT_TRUE(driver->IsActive("Hall/FormRegister/rispostaSegreta"));
    EXPECT_TRUE(driver->Find("Hall/FormRegister/buttonRegister")->GetComponent<BoxCollider>()->Enabled());
}

TEST_F(HallAccounts, OfflineRegistrationSucceedsAtOnce) {
    Offline();
    StartHall();
    // Offline the hall logs on by itself at its start. Waiting for that first keeps the logon from
    // mixing with the registration that follows.
    ASSERT_TRUE(LoggedOn());
    hall->HandleRegister_OnRegister("Nuovo", kPass, 0, "fido");
    // The limit is a tenth of the one used with the server, because no reply has to be waited for.
    ASSERT_TRUE(RunUntil([this] { return driver->Exists("Hall/Tutorial"); }, 60));
    EXPECT_TRUE(server->RequestsTo(Script("register.php")).empty());
}

TEST_F(HallAccounts, RecoveryShowsTheQuestionThenThePassword) {
    LogCapture log;
    // One script serves both steps of the recovery. A request without an answer field gets the
    // number of the secret question, and one with the field gets the password, so the handler
    // decides by the field and not by counting calls.
    server->Handle(Script("recover_password.php"), [](const FakeRequest& r) {
        if (r.Field("secret_answer"))
            return FakeResponse{200, std::string("<result><recover password=\"") + kPass + "\"/></result>"};
        return FakeResponse{200, "<result><recover secret_question=\"2\"/></result>"};
    });
    StartHall();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonLogin"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/username", "Mara"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/DialogLogin/buttonRecover"));
    ASSERT_TRUE(RunUntil([this] { return driver->Exists("Hall/FormRecoverPassword"); }, 600));
    EXPECT_EQ(driver->Find("Hall/FormRecoverPassword/domanda")->GetComponent<TextMesh>()->text,
              "Nome della tua prima scuola");
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRecoverPassword/risposta", "ROSSI"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRecoverPassword/buttonOK"));
    // The wait is for this caption because the password comes in a box of its own, over the login
    // dialog that is open again.
    ASSERT_TRUE(RunUntil([this] { return Caption() == Util_Texts::getText(20021); }, 600));
    EXPECT_EQ(BoxText(), kPass);
    EXPECT_TRUE(driver->IsActive("Hall/DialogLogin"));
    // The password is shown to the player on purpose here, but the reply that carried it must not
    // be logged in clear.
    EXPECT_FALSE(log.Contains(kPass));
}

TEST_F(HallAccounts, FailedQuestionRequestsLeadBackToTheLoginDialog) {
    // The cases are an error code, a reply without the expected element, text that is not XML,
    // question numbers on either side of the valid ones, one that is no number, and a dropped
    // connection. A valid number, 2, is used in the recovery test.
    const char* replies[] = {
        "<result><error id=\"-2\"/></result>",
        "<result><message>x</message></result>",
        "not xml <",
        "<result><recover secret_question=\"0\"/></result>",
        "<result><recover secret_question=\"4\"/></result>",
        "<result><recover secret_question=\"x\"/></result>",
        nullptr,  // transport error
    };
    for (const char* reply : replies) {
        TearDown();
        SetUp();
        if (reply)
            server->Reply(Script("recover_password.php"), reply);
        else
            server->Drop(Script("recover_password.php"));
        StartHall();
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonLogin"));
        ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/DialogLogin/username", "Mara"));
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/DialogLogin/buttonRecover"));
        // A null reply cannot be printed to name the case, so a word takes its place in the
        // failure messages.
        const char* shown = reply ? reply : "transport";
        ASSERT_TRUE(RunUntil([this] { return driver->Exists("Hall/MessageBox"); }, 600)) << shown;
        driver->Step();
        EXPECT_FALSE(driver->Exists("Hall/FormRecoverPassword")) << shown;
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
        driver->Step();
        // The dialog is checked to exist before it is used. ActiveInHierarchy then also requires
        // its parents to be active, so a dialog that is switched on under a hidden parent does not
        // pass.
        ASSERT_NE(hall->_dialogLogin.Get(), nullptr) << shown;
        EXPECT_TRUE(hall->_dialogLogin->GetGameObject()->ActiveInHierarchy()) << shown;
    }
}

TEST_F(HallAccounts, NewPlayerRegistersLogsOnAndOut) {
    LogCapture log;
    server->ReplyFile(Script("register.php"), "replies/register.xml");
    // The list is cut down to one word. "Porcospino" is refused below because it contains that
    // word, whatever the case of its letters.
    KOTRIL_BadWords::_database = {"porco"};
    // The texts, as the first scene makes them (the loopback server has no table: the built-in one).
    Device::SetLanguageOverride("en");
    GameObject::Create("Texts")->AddComponent<Util_Texts>();
    // The texts must be parsed before the hall is built, so that its labels and boxes find them.
    ASSERT_TRUE(driver->RunUntil([] { return Util_Texts::isParsed(); }, 5));
    StartHall();
    ASSERT_TRUE(driver->IsActive("Hall/FirstMenu"));
    LayoutCheck::Stop("account-first-menu");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FirstMenu/buttonRegister"));
    driver->Step();
    LayoutCheck::Stop("account-register");
    // The box is ticked before the refusals are tried, so that each of them is about the fields
    // and not about the missing consent.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/checkGDPR"));
    // The username is cleared first because typing adds to what the field holds. An ASSERT inside
    // this lambda leaves only the lambda, so a failed check is reported but the test goes on.
    const auto check = [this](const char* user, const char* message) {
        auto* input = driver->Find("Hall/FormRegister/username")->GetComponent<TextInput>();
        input->SetText("");
        ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/username", user));
        // The refusal's OK and its close each give the form back.
        LayoutCheck::StopAtBox(*driver, "account-register-refused", {.open = [&] {
            ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/buttonRegister"));
            EXPECT_EQ(driver->Find("Hall/FormRegister/MessageBox/text")->GetComponent<TextMesh>()->text,
                      message);
        }});
        driver->Step();
    };
    // The order matters: password and answer are still empty here, so a good name is refused for
    // the missing fields. Once they are filled, the next two names are refused for what is in the
    // name itself, first a space and then a listed word.
    check("Mara", "Completare tutti i campi!");
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/password", kPass));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Hall/FormRegister/rispostaSegreta", "fido"));
    check("Ma ra", "Caratteri non validi dentro lo user!");
    check("Porcospino", "Parole non consentite dentro username!");
    driver->Find("Hall/FormRegister/username")->GetComponent<TextInput>()->SetText("Mara");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/FormRegister/buttonRegister"));
    ASSERT_TRUE(ReadRegistrationTutorial());
    driver->Step();
    ASSERT_TRUE(hall->_dialogLogin);
    EXPECT_EQ(hall->_dialogLogin->_username->Text(), "Mara");
    EXPECT_EQ(HeadlessKeys::Shown(*driver, "Hall/DialogLogin/password"), "******");
    EXPECT_TRUE(HeadlessTouch::Screenshot(DataFolder::Root() / "dialog.png"));
    PlatformRuntime::CloseDisplay();
    LayoutCheck::Stop("account-login");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/DialogLogin/buttonLogin"));
    ASSERT_TRUE(LoggedOn());
    EXPECT_TRUE(KOTRIL_GameData::Logon);
    hall->HandleButtons_OnButtonLogout();
    driver->Step();
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
    EXPECT_EQ(Caption(), Util_Texts::getText(20026));
    // Every box closed (a reply of the logon still in flight tells its own), the first menu alone.
    for (int quiet = 0, frames = 0; quiet < 60 && frames < 600; ++frames) {
        const bool box = driver->Exists("Hall/MessageBox");
        if (box) {
            ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
        }
        quiet = box ? 0 : quiet + 1;
        driver->Step();
    }
    // The box shown again over the first menu as the logout shows it: its OK and its close each leave the
    // first menu to the player.
    LayoutCheck::StopAtBox(*driver, "account-logged-out", {.open = [&] {
        hall->ShowMessageBox(20026, 20027, 0);
        driver->Step();
    }});
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
    Device::SetLanguageOverride("");
    // The capture began before the registration, so this covers the password's whole way through
    // registration, logon and logout.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kPass), std::string::npos) << line.text;
}

// A failed reply of the logon that comes back after the player has logged out is for nobody: no login
// dialog or failure box over the first menu, which stays alone under the logout's box.
TEST_F(HallAccounts, ALogonFailureThatComesAfterTheLogoutIsDropped) {
    LogCapture log;
    std::promise<void> gate;
    // A shared future can be copied into the handler, and more than one call may wait on it, which
    // a plain future does not allow.
    std::shared_future<void> opened = gate.get_future().share();
    server->Handle(Script("get_avatar.php"), [opened](const FakeRequest&) {
        const FakeHold held;  // the frames go on while the reply waits
        opened.wait();
        return FakeResponse{500, ""};
    });
    Remember("bob", 1, kPass);
    StartHall();
    const bool asked =
        RunUntil([this] { return !server->RequestsTo(Script("get_avatar.php")).empty(); }, 600);
    // If the request was not seen in time, the gate is opened before the ASSERT leaves the test,
    // so that a late handler call is not left waiting. The value can be set only once, which holds
    // because that path ends before the second set_value.
    if (!asked) gate.set_value();
    ASSERT_TRUE(asked);
    // The logout happens while the server still holds the reply; only then is the gate opened, so
    // the failure is certain to arrive after it.
    hall->HandleButtons_OnButtonLogout();
    driver->Step();
    gate.set_value();
    // The wait ends either on the log line for the dropped reply or on the login dialog that
    // should not open. Its result is not used, since the checks below decide; the second condition
    // only makes a failure show up sooner.
    RunUntil([&] { return log.Contains("logged out since") || driver->Exists("Hall/DialogLogin"); }, 600);
    driver->Step(30);
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
    EXPECT_FALSE(driver->Exists("Hall/DialogLogin"));
    EXPECT_EQ(Caption(), Util_Texts::getText(20026));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Hall/MessageBox/button"));
    // A failure box could be waiting behind the logout's box, as after a failed deletion, so that
    // box is closed and sixty more frames are run before the hall is checked to show neither a box
    // nor the dialog.
    driver->Step(60);
    EXPECT_TRUE(driver->IsActive("Hall/FirstMenu"));
    EXPECT_FALSE(driver->Exists("Hall/MessageBox"));
    EXPECT_FALSE(driver->Exists("Hall/DialogLogin"));
}

}  // namespace
