// The keyboard and login developer scenes, booted as the program boots them.
#include <gtest/gtest.h>

#include "accounts/form_login.h"
#include "accounts/test_key_board.h"
#include "accounts/virtual_keyboard.h"
#include "app/library_test_scenes.h"
#include "platform/engine/event.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_manager.h"
#include "support/layout_check_ways.h"

namespace {

// Boots the developer scenes by name from the program's own registration. The driver is a member,
// so a test can boot a scene again for each of its cases.
class AccountTestScenes : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        TouchManager::Reset();
        ClassEvents::ResetAll();
        // The memory store is chosen before the wipe, so that DeleteAll works on that store.
        PlayerPrefs::UseMemoryStore();
        PlayerPrefs::DeleteAll();
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        Input::Reset();
        TouchManager::Reset();
        ClassEvents::ResetAll();
    }
    std::string Shown(const std::string& path) {
        GameObject* g = driver.Find(path);
        TextMesh* t = g ? g->GetComponent<TextMesh>() : nullptr;
        return t ? t->text : "<none>";
    }
    HeadlessDriver driver{LibraryTestScenes::Register};
};

// Runs the scene once for each way the keyboard can end. Its opening is held between two checks:
// nothing after 50 steps, shown and held by the scene after 70.
TEST_F(AccountTestScenes, KeyboardOpensAfterASecondAndIsLetGoWhenDoneOrGone) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "keyboard destroyed" : "enter pressed");
        ASSERT_TRUE(driver.Boot("TestKeyBoard"));
        auto* test = driver.Find("TestKeyBoard")->GetComponent<TestKeyBoard>();
        driver.Step(50);
        EXPECT_FALSE(KOTRIL_VirtualKeyboard::IsVisible());
        EXPECT_FALSE(test->_keyboard);
        driver.Step(20);
        ASSERT_TRUE(test->_keyboard);
        EXPECT_EQ(test->_keyboard.Get(), KOTRIL_VirtualKeyboard::Instance());
        EXPECT_FLOAT_EQ(driver.Find("VirtualKeyboard")->transform.LocalPosition().y,
                        KOTRIL_VirtualKeyboard::kShownY);
        if (destroy) {
            // The object is removed under the scene's feet; the scene's reference has to read as
            // empty afterwards, not point at a dead keyboard.
            Object::Destroy(driver.Find("VirtualKeyboard"));
            driver.Step(90);
            EXPECT_FALSE(test->_keyboard);
        } else {
            // Here the keyboard object lives on: it is found again by name, invisible and back at
            // its hidden height.
            ASSERT_TRUE(HeadlessTouch::Tap(driver, "VirtualKeyboard/Enter"));
            driver.Step(90);
            EXPECT_FALSE(KOTRIL_VirtualKeyboard::IsVisible());
            EXPECT_FLOAT_EQ(driver.Find("VirtualKeyboard")->transform.LocalPosition().y,
                            KOTRIL_VirtualKeyboard::kHiddenY);
        }
    }
}

// Takes the login dialog through both missing-field errors. The password is left alone in both
// cases, so an empty name stops at the first check, while "ada" passes it and stops at the second.
TEST_F(AccountTestScenes, LoginErrorsLockTheDialogUntilOk) {
    const struct {
        const char* user;
        const char* text;
    } cases[] = {{"", "Missing User name"}, {"ada", "Missing password"}};
    int raised = 0;
    // Both errors feed one counter; which of them was raised is told by the text in the box.
    KOTRIL_FormLogin::OnErrorLoginMissingUser.Add(nullptr, &raised, [&raised] { ++raised; });
    KOTRIL_FormLogin::OnErrorLoginMissingPassword.Add(nullptr, &cases, [&raised] { ++raised; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(driver.Boot("TestLoginForm"));
        driver.Step();
        const std::string dialog = "Canvas/DialogLogin";
        ASSERT_TRUE(driver.Exists(dialog));
        driver.Find(dialog + "/username")->GetComponent<TextInput>()->SetText(c.user);
        ASSERT_TRUE(HeadlessTouch::Tap(driver, dialog + "/buttonLogin"));
        driver.Step();
        const std::string box = dialog + "/MessageBox";
        ASSERT_TRUE(driver.Exists(box));
        EXPECT_EQ(Shown(box + "/text"), c.text);
        EXPECT_EQ(Shown(box + "/caption"), "Login error");
        EXPECT_EQ(driver.Find(box)->transform.LocalPosition(), Vector3(0, 0, 0));
        // Its OK is the only answer it offers.
        EXPECT_EQ(LayoutCheck::Ways::Unheard(), "");

        // Locked: the login button raises nothing more while the box is up.
        raised = 0;
        // The result of this tap is left unchecked, because what counts is that no error is
        // raised.
        HeadlessTouch::Tap(driver, dialog + "/buttonLogin");
        driver.Step();
        EXPECT_EQ(raised, 0);

        ASSERT_TRUE(HeadlessTouch::Tap(driver, box + "/button"));
        driver.Step();
        EXPECT_FALSE(driver.Exists(box));
        // The fields have not changed, so the same error must come back, once, with a new box.
        // That shows OK has unlocked the dialog.
        ASSERT_TRUE(HeadlessTouch::Tap(driver, dialog + "/buttonLogin"));
        driver.Step();
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(driver.Exists(box));
    }
}

}  // namespace
