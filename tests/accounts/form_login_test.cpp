/*
 * Runs the login form built from its template and checks which event each button raises, what is
 * remembered between dialogs and where the password may appear. Open boots a fresh scene, finds
 * the new form and hooks its events, which end up as short strings in one list. Tests then type,
 * tap and compare the whole list, so an extra event fails as surely as a missing one. The
 * remembering tests open a second dialog on the same preferences, and one of them switches to a
 * real file to search its bytes for the password.
 */
#include "accounts/form_login.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account_fixture.h"
#include "accounts/account_templates.h"
#include "accounts/model/remembered_account.h"
#include "accounts/virtual_keyboard.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/storage/data_folder.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/toggle.h"

namespace {

// The tests search the log and the file bytes for this text, so it must not occur there by chance.
// Its six characters also explain the six stars expected on screen.
const char* const kPass = "Zq9vLw";

class LoginDialog : public AccountScene {
protected:
    // With keepAccount false the preferences are emptied before the boot, so nothing is prefilled.
    // With true, the new dialog finds what the last one stored.
    void Open(bool keyboard = false, bool keepAccount = false) {
        if (!keepAccount) PlayerPrefs::DeleteAll();
        Boot([keyboard] {
            Instantiate(KOTRIL_AccountTemplates::DialogLogin());
            if (keyboard) KOTRIL_AccountTemplates::BuildKeyboard();
        });
        form = Get<KOTRIL_FormLogin>("DialogLogin");
        ASSERT_NE(form, nullptr);
        events.clear();
        // The listeners copy note, because this local is gone by the time a tap raises an event;
        // the copy holds just the fixture pointer.
        auto note = [this](const std::string& what) { events.push_back(what); };
        KOTRIL_FormLogin::OnLogin.Add(form, &events,
                                      [note](std::string u, std::string p) { note("login " + u + "/" + p); });
        KOTRIL_FormLogin::OnRegister.Add(form, &events, [note] { note("register"); });
        KOTRIL_FormLogin::OnRecoverPassword.Add(form, &events,
                                                [note](std::string u) { note("recover " + u); });
        KOTRIL_FormLogin::OnErrorLoginMissingUser.Add(form, &events, [note] { note("missing user"); });
        KOTRIL_FormLogin::OnErrorLoginMissingPassword.Add(form, &events,
                                                          [note] { note("missing password"); });
        KOTRIL_FormLogin::OnExit.Add(form, &events, [note] { note("exit"); });
    }
    // A successful tap says that the button was hit, not that it acted; that shows in events.
    void TapAll() {
        for (const char* b : {"buttonLogin", "buttonRegistrati", "buttonRecover", "buttonExit"})
            ASSERT_TRUE(HeadlessTouch::Tap(*driver, std::string("DialogLogin/") + b)) << b;
    }
    KOTRIL_FormLogin* form = nullptr;
    std::vector<std::string> events;
};

TEST_F(LoginDialog, ButtonsValidateBeforeRaising) {
    const struct {
        const char* user;
        const char* pass;
        const char* button;
        const char* event;
    } cases[] = {
        {"", "pw", "buttonLogin", "missing user"}, {"bob", "", "buttonLogin", "missing password"},
        {"  ", " ", "buttonLogin", "login   / "},  // blanks are not empty, nothing is trimmed
        {"", "", "buttonRecover", "missing user"}, {"bob", "", "buttonRecover", "recover bob"},
        {"", "", "buttonRegistrati", "register"},  {"", "", "buttonExit", "exit"},
    };
    // A new dialog for each case keeps text typed in one from leaking into the next.
    for (const auto& c : cases) {
        Open();
        // An empty entry means that the field is left untouched.
        if (*c.user) {
            ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/username", c.user));
        }
        if (*c.pass) {
            ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/password", c.pass));
        }
        ASSERT_TRUE(HeadlessTouch::Tap(*driver, std::string("DialogLogin/") + c.button));
        EXPECT_EQ(events, std::vector<std::string>{c.event}) << c.button << " " << c.user;
    }
    // The state checked here is that of the last case, which taps buttonExit. The default of 5
    // tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("_rememberme", 5), 0);  // the exit forgets the account
}

TEST_F(LoginDialog, VisibleKeyboardBlocksAllFourButtons) {
    Open(true);
    // Both fields are filled, so a missing name or password cannot be what keeps login quiet.
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/username", "bob"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/password", "pw"));
    KOTRIL_VirtualKeyboard::Open();
    TapAll();
    EXPECT_TRUE(events.empty());
}

TEST_F(LoginDialog, RememberedPasswordIsSealedAndPrefillsMasked) {
    LogCapture log;
    Open();
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/username", "bob"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/password", kPass));
    EXPECT_EQ(HeadlessKeys::Shown(*driver, "DialogLogin/password"), "******");
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/buttonLogin"));
    EXPECT_EQ(events, std::vector<std::string>{std::string("login bob/") + kPass});
    EXPECT_EQ(PlayerPrefs::GetInt("_rememberme"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("_user"), "bob");
    // ReadPassword returns an optional; comparing with a filled one also fails when nothing is
    // stored.
    EXPECT_EQ(KOTRIL_RememberedAccount::ReadPassword(), std::optional<std::string>(kPass));
    EXPECT_EQ(PlayerPrefs::GetString("_pass").find(kPass), std::string::npos);
    EXPECT_TRUE(log.Contains("User: bob"));
    EXPECT_TRUE(log.Contains("REM: True"));
    EXPECT_FALSE(log.Contains(kPass));

    Open(false, true);  // a fresh dialog fills itself in
    EXPECT_EQ(form->_username->Text(), "bob");
    // The placeholder has nine stars while the password has six characters, so it does not mirror
    // the length; the field itself shows six.
    EXPECT_EQ(form->_password->placeholder, "*********");
    EXPECT_EQ(HeadlessKeys::Shown(*driver, "DialogLogin/password"), "******");
    EXPECT_FALSE(log.Contains(kPass));
}

TEST_F(LoginDialog, PasswordNeverReachesThePreferencesFile) {
    const auto file = DataFolder::Root() / "prefs-login-test.db";
    // The file store has to be open before Open and the login, so that their writes go to the file
    // read below.
    ASSERT_TRUE(PlayerPrefs::Open(file));
    Open();
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/username", "bob"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/password", kPass));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/buttonLogin"));
    ASSERT_EQ(KOTRIL_RememberedAccount::ReadPassword(), std::optional<std::string>(kPass));
    // Closed before the files are read, so the check looks at what the store has left on disk.
    PlayerPrefs::Close();
    std::string bytes;
    // Recent writes may sit in the write-ahead file beside the database, so both are searched. If
    // that file does not exist, the failed stream adds nothing to bytes.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(file.string() + suffix, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        bytes += ss.str();
    }
    EXPECT_NE(bytes.find("bob"), std::string::npos);  // the file was written
    EXPECT_EQ(bytes.find(kPass), std::string::npos);
    // The store is shared by the whole process, so later tests get the memory one back.
    PlayerPrefs::UseMemoryStore();
}

TEST_F(LoginDialog, DecliningToBeRememberedDropsThePassword) {
    Open();
    // Stored after Open, so this form is not prefilled, and there is a password for the login to
    // drop.
    KOTRIL_RememberedAccount::StorePassword(kPass);
    PlayerPrefs::SetString("_user", "bob");
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/username", "bob"));
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/password", "other"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/ricordami"));
    // The toggle starts on, so one tap declines.
    ASSERT_FALSE(form->_ricordami->IsOn());
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/buttonLogin"));
    EXPECT_EQ(PlayerPrefs::GetInt("_rememberme", 5), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("_pass"));
    EXPECT_EQ(PlayerPrefs::GetString("_user"), "bob");
    Open(false, true);
    // The name is still stored under _user, but with _rememberme at 0 the new form does not show
    // it.
    EXPECT_EQ(form->_username->Text(), "");
}

TEST_F(LoginDialog, DisableSwitchesOffTheFiveControls) {
    Open();
    form->Disable();
    // Type returns false when the field refuses the input, which is the expected result while the
    // form is disabled.
    EXPECT_FALSE(HeadlessKeys::Type(*driver, "DialogLogin/username", "bob"));
    EXPECT_FALSE(driver->Find("DialogLogin/buttonLogin")->GetComponent<BoxCollider>()->Enabled());
    EXPECT_FALSE(driver->Find("DialogLogin/ricordami")->GetComponent<BoxCollider>()->Enabled());
    form->Enable();
    EXPECT_TRUE(HeadlessKeys::Type(*driver, "DialogLogin/username", "bob"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "DialogLogin/buttonLogin"));
    // This event proves two things: the button works again, and the name typed after Enable was
    // accepted, or the user would be reported missing.
    EXPECT_EQ(events, std::vector<std::string>{"missing password"});
}

}  // namespace
