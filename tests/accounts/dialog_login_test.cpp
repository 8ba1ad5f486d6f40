/*
 * Drives the login dialog through simulated taps and typing in a headless scene, then checks the
 * logins it raises, the message box it shows and what it leaves in the preferences. The fixture
 * records a raised login as "user/password" and reads the box as "caption|text", so tests compare
 * plain strings. Preferences survive a second Boot inside one test, which is how a new dialog is
 * shown to pick up what an earlier one stored. The last test needs no fixture: it calls a card
 * registration form directly and follows its code to the listeners.
 */
#include "accounts/dialog_login.h"

#include <gtest/gtest.h>

#include "accounts/form_register_card.h"
#include "accounts/login_test_scene.h"
#include "accounts/model/remembered_account.h"
#include "core/model/game_data.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "support/temp_dir.h"

namespace {

class DialogLogin : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        DataFolder::SetRoot(dir.Path());
        KOTRIL_GameData::OFFLINE = true;  // the scene's text table is the built-in one, read at once
        ClassEvents::ResetAll();
        Input::Reset();
        TouchManager::Reset();
        driver = std::make_unique<HeadlessDriver>([] { LoginTestScene::Register(); });
        // Added after the reset above, so the reset cannot take it away again.
        UI_DialogLogin::OnLogin.Add(nullptr, this,
                                    [this](std::string u, std::string p) { said.push_back(u + "/" + p); });
    }
    void TearDown() override {
        // The scene goes before the events are reset. The listener writes to said through this, so
        // both must be done while the fixture still exists.
        driver.reset();
        ClassEvents::ResetAll();
    }
    UI_DialogLogin* Boot() {
        EXPECT_TRUE(driver->Boot("TestLogin"));
        driver->Step(2);
        return driver->Find("DialogLogin")->GetComponent<UI_DialogLogin>();
    }
    TextInput* Field(const char* name) {
        return driver->Find(std::string("DialogLogin/") + name)->GetComponent<TextInput>();
    }
    // A failed ASSERT_TRUE returns from this helper alone; the calling test goes on, already
    // marked as failed.
    void Type(const char* name, const std::string& text) {
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, std::string("DialogLogin/") + name));
        Field(name)->Type(text);
        Field(name)->EndEdit();
    }
    // One comparison covers presence, caption and text: "none" without a box, otherwise for
    // example "Login|Type a password."
    std::string Box() {
        GameObject* box = driver->Find("MessageBox");
        if (!box) return "none";
        return box->Find("labelCaption/Title")->GetComponent<TextMesh>()->text + "|" +
               box->Find("Text")->GetComponent<TextMesh>()->text;
    }
    ScopedTempDir dir{"dialog-login"};
    std::unique_ptr<HeadlessDriver> driver;
    std::vector<std::string> said;
};

TEST_F(DialogLogin, RemembersUnderTheGameDialogsKeysAndForgetsWhenAsked) {
    Boot();
    Type("textUser", "marta");
    Type("textPassword", "s3cret");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/btLogin"));
    EXPECT_EQ(said, (std::vector<std::string>{"marta/s3cret"}));
    EXPECT_EQ(Box(), "Login|Welcome, marta.");
    EXPECT_EQ(PlayerPrefs::GetInt("_rememberme", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetString("_user", ""), "marta");
    // The stored value differs from the typed one, yet ReadPassword on the next line gives the
    // typed one back.
    EXPECT_NE(PlayerPrefs::GetString("_pass", ""), "s3cret");
    EXPECT_EQ(KOTRIL_RememberedAccount::ReadPassword(), "s3cret");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MessageBox/OK"));
    EXPECT_EQ(Box(), "none");

    // A new dialog finds both again; remember-me off takes the password away.
    Boot();
    EXPECT_EQ(Field("textUser")->Text(), "marta");
    EXPECT_EQ(Field("textPassword")->Text(), "s3cret");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/chkRememberMe"));
    Type("textUser", "");
    Type("textPassword", "");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/btLogin"));
    // The default of 9 tells a stored 0 from a key that was not written.
    EXPECT_EQ(PlayerPrefs::GetInt("_rememberme", 9), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("_pass"));
}

TEST_F(DialogLogin, MissingFieldsAreReportedInOrder) {
    auto* dialog = Boot();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/btLogin"));
    EXPECT_EQ(Box(), "Login|Type a user name.");
    // The box blocks the dialog's buttons until OK.
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/btRegister"));
    EXPECT_EQ(Box(), "Login|Type a user name.");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "MessageBox/OK"));
    // Supplies the name without typing, so the next login gets past the user check and stops at
    // the password.
    dialog->EndEditUser("marta");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/btLogin"));
    EXPECT_EQ(Box(), "Login|Type a password.");
    EXPECT_TRUE(said.empty());
    // A refused login leaves no remember-me choice behind.
    EXPECT_FALSE(PlayerPrefs::HasKey("_rememberme"));
}

TEST_F(DialogLogin, APrefixedDialogKeepsItsOwnNameAndNoPassword) {
    PlayerPrefs::SetInt("dev_rememberme", 1);
    PlayerPrefs::SetString("dev_user", "tester");
    PlayerPrefs::SetInt("_rememberme", 1);
    KOTRIL_RememberedAccount::StorePassword("other");
    auto* g = GameObject::Create("Dialog");
    // The object stays inactive until the prefix and both fields are in place, so the dialog finds
    // them when it is switched on.
    g->SetActive(false);
    auto* dialog = g->AddComponent<UI_DialogLogin>();
    dialog->_keyPrefix = "dev";
    for (const char* name : {"textUser", "textPassword"})
        GameObject::Create(name, g)->AddComponent<TextInput>();
    g->SetActive(true);
    driver->Step(1);
    EXPECT_EQ(g->Find("textUser")->GetComponent<TextInput>()->Text(), "tester");
    // The password "other" is stored and _rememberme is 1, yet the dialog prefixed "dev" takes
    // dev_user and leaves the password empty.
    EXPECT_EQ(g->Find("textPassword")->GetComponent<TextInput>()->Text(), "");
}

TEST(FormRegisterCard, PassesTheCodeOnlyToItsListeners) {
    HeadlessDriver driver;
    auto* g = GameObject::Create("Form");
    auto* form = g->AddComponent<KOTRIL_FormRegisterCard>();
    auto* code = GameObject::Create("code", g)->AddComponent<TextInput>();
    code->SetText("AB-123");
    form->_code = Ref<TextInput>(code);
    form->OnRegister();  // nobody listens: nothing happens
    form->OnExit();
    std::vector<std::string> said;
    form->OnRegisterCard.Add(nullptr, &said, [&](std::string c) { said.push_back(c); });
    form->OnClose.Add(nullptr, &said, [&] { said.push_back("close"); });
    form->OnRegister();
    form->OnExit();
    // The two calls made before anyone listened are not replayed, so one code and one close
    // remain.
    EXPECT_EQ(said, (std::vector<std::string>{"AB-123", "close"}));
}

}  // namespace
