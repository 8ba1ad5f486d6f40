/*
 * Checks the on-screen keyboard by direct press calls, headless taps and simulated physical keys,
 * and compares the text that results. The fixture boots a scene that builds the keyboard and keeps
 * a plain pointer to its instance for the test body. Typed text is read from the keyboard itself
 * and, in some tests, also from the label in the scene, so that the two must agree. The last test
 * leaves the fixture out and calls the static functions with no keyboard present.
 */
#include "accounts/virtual_keyboard.h"

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/account_templates.h"
#include "accounts/virtual_key.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/key_state.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

class Keyboard : public AccountScene {
protected:
    void SetUp() override {
        AccountScene::SetUp();
        Boot([] { KOTRIL_AccountTemplates::BuildKeyboard(); });
        keyboard = KOTRIL_VirtualKeyboard::Instance();
        // A fatal failure in SetUp keeps the test body from running, so no test reaches a null
        // keyboard.
        ASSERT_NE(keyboard, nullptr);
    }
    // Reads the label in the scene rather than the keyboard's own string, which catches a display
    // that lags behind the text.
    std::string Shown() {
        return driver->Find("VirtualKeyboard/textInserted")->GetComponent<TextMesh>()->text;
    }
    KOTRIL_VirtualKeyboard* keyboard = nullptr;
};

// The limit is tested before a key is added, not on the result: ten characters refuse "a", while
// nine accept the whole label "xyz" and end at twelve. In the last row one delete removes both
// bytes of the accented letter.
TEST_F(Keyboard, TypingStopsAtTheLimitAndDeletesWholeCharacters) {
    GameObject* a = driver->Find("VirtualKeyboard/a");
    const struct {
        const char* start;
        int presses;
        int deletes;
        const char* label;  // a key label, when it is not "a"
        const char* expected;
    } cases[] = {
        {"0123456789", 1, 0, nullptr, "0123456789"}, {"0123456789", 1, 1, nullptr, "012345678a"},
        {"012345678", 1, 0, "xyz", "012345678xyz"},  {"", 0, 1, nullptr, ""},
        {"ab\xC3\xA8", 0, 1, nullptr, "ab"},
    };
    for (const auto& c : cases) {
        keyboard->Text(c.start);
        // The rows share one keyboard, so the label is written each time; otherwise "xyz" would
        // carry over into the next rows.
        auto* label = driver->Find("VirtualKeyboard/a/skin/label")->GetComponent<TextMesh>();
        label->text = c.label ? c.label : "a";
        // Deletes come before presses: the second row goes from ten characters to "012345678", and
        // then has room for "a".
        for (int i = 0; i < c.deletes; ++i) KOTRIL_VirtualKeyboard::OnPressCanc();
        for (int i = 0; i < c.presses; ++i) KOTRIL_VirtualKeyboard::OnPress(a);
        EXPECT_EQ(keyboard->Text(), c.expected) << c.start;
        EXPECT_EQ(Shown(), c.expected);
    }
}

TEST_F(Keyboard, EnterHidesAndSetsDoneUntilOpenedAgain) {
    EXPECT_FALSE(KOTRIL_VirtualKeyboard::IsVisible());
    KOTRIL_VirtualKeyboard::Open();
    EXPECT_TRUE(keyboard->visibile());
    EXPECT_TRUE(keyboard->_background->rendererEnabled);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "VirtualKeyboard/q"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "VirtualKeyboard/Enter"));
    EXPECT_TRUE(keyboard->done());
    EXPECT_FALSE(keyboard->active());
    EXPECT_FLOAT_EQ(keyboard->GetTransform().LocalPosition().y, -2.6f);
    EXPECT_FALSE(keyboard->_background->rendererEnabled);
    EXPECT_EQ(keyboard->Text(), "q");  // the text survives hiding
    // Opening again clears done but keeps the typed text.
    KOTRIL_VirtualKeyboard::Open();
    EXPECT_FALSE(keyboard->done());
    EXPECT_EQ(Shown(), "q");
}

TEST_F(Keyboard, PlacedAtTheShownHeightCountsAsVisible) {
    keyboard->GetTransform().SetLocalPosition(
        {keyboard->GetTransform().LocalPosition().x, 2.6f, keyboard->GetTransform().LocalPosition().z});
    EXPECT_FALSE(keyboard->active());
    EXPECT_TRUE(KOTRIL_VirtualKeyboard::IsVisible());
}

TEST_F(Keyboard, PhysicalKeysTypeAndShiftOnlyKeysNeedShift) {
    LogCapture log;
    KOTRIL_VirtualKeyboard::Open();
    HeadlessKeys::PressKey('-');
    driver->Step(2);
    EXPECT_EQ(keyboard->Text(), "");
    EXPECT_TRUE(log.Contains("- meno"));
    HeadlessKeys::HoldKey(KeyState::kLeftShift);
    HeadlessKeys::PressKey('-');
    driver->Step(2);
    // Nothing has released shift here, yet the expected letter is a lower-case k.
    HeadlessKeys::PressKey('k');
    driver->Step(2);
    EXPECT_EQ(keyboard->Text(), "_k");
    HeadlessKeys::PressKey(KeyState::kBackspace);
    driver->Step(2);
    EXPECT_EQ(keyboard->Text(), "_");
    HeadlessKeys::PressKey(KeyState::kReturn);
    driver->Step(2);
    EXPECT_TRUE(keyboard->done());
}

TEST_F(Keyboard, KeyTypesTheNameItCarriedWhenLastActivated) {
    GameObject* key = driver->Find("VirtualKeyboard/z");
    key->SetName("w");
    // Renaming alone is not what is tested: the key takes up its new name after being switched off
    // and on.
    key->SetActive(false);
    key->SetActive(true);
    driver->Step();
    EXPECT_EQ(key->GetComponent<KOTRIL_VirtualKey>()->key, "w");
    KOTRIL_VirtualKeyboard::OnPress(key);
    EXPECT_EQ(keyboard->Text(), "w");
}

TEST(KeyboardAbsent, FormsCountNoKeyboardAsHidden) {
    EXPECT_EQ(KOTRIL_VirtualKeyboard::Instance(), nullptr);
    EXPECT_FALSE(KOTRIL_VirtualKeyboard::IsVisible());
    EXPECT_EQ(KOTRIL_VirtualKeyboard::Open(), nullptr);
    // These two calls have no expectation; the test passes if they return without a keyboard to
    // act on.
    KOTRIL_VirtualKeyboard::OnPressCanc();
    KOTRIL_VirtualKeyboard::OnPressEnter();
}

}  // namespace
