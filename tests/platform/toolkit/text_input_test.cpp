/*
 * Exercises a text field, a drop-down and the key state in a headless scene, and a whole-text
 * pattern match on its own. The scene tests that use controls build them inside Boot, find them
 * again by name and subscribe to their events. They then send taps, typed text or keys through the
 * driver, which must step before queued input shows up in the text, the focus or the label.
 */
#include "platform/toolkit/text_input.h"

#include <gtest/gtest.h>

#include "platform/formats/whole_match.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/input/key_state.h"
#include "platform/toolkit/drop_down.h"
#include "platform/toolkit/text_mesh.h"
#include "toolkit_fixture.h"

namespace {

class TextControls : public ToolkitScene {
protected:
    // The label is a child object with its own mesh, so what is shown can differ from Text(): the
    // placeholder while nothing is typed, masks when `masked` is set.
    TextInput* MakeInput(bool masked) {
        TouchItem* item = MakeItem("Field", 0);
        auto* input = item->GetGameObject()->AddComponent<TextInput>();
        input->placeholder = "Username";
        input->masked = masked;
        input->label = GameObject::Create("text", item->GetGameObject())->AddComponent<TextMesh>();
        return input;
    }
};

TEST_F(TextControls, TypedTextEndsTheEditAndDisabledInputRefusesIt) {
    Boot([this] { MakeInput(false); });
    auto* input = driver->Find("Field")->GetComponent<TextInput>();
    std::vector<std::string> ended;
    input->OnEndEdit.Add(input, &ended, [&ended](std::string t) { ended.push_back(t); });
    EXPECT_EQ(input->label->text, "Username");
    // The newline acts as Return: it ends the edit, so OnEndEdit brings "bob" once, and the text
    // keeps three characters.
    ASSERT_TRUE(driver->Type("Field", "bob\n"));  // no control character gets in
    EXPECT_EQ(input->Text(), "bob");
    EXPECT_EQ(HeadlessKeys::Shown(*driver, "Field"), "bob");
    EXPECT_EQ(ended, std::vector<std::string>{"bob"});
    input->SetInputEnabled(false);
    EXPECT_FALSE(HeadlessKeys::Type(*driver, "Field", "x"));
    // The tap may still land on the item; the check fails only if it also gives the input focus.
    EXPECT_FALSE(HeadlessTouch::Tap(*driver, "Field") && input->IsFocused());
    EXPECT_EQ(input->Text(), "bob");
}

TEST_F(TextControls, MaskedInputShowsOnlyOneMaskPerCharacter) {
    Boot([this] { MakeInput(true); });
    auto* input = driver->Find("Field")->GetComponent<TextInput>();
    // The accented letter takes two bytes in UTF-8, so five bytes must give four masks; counting
    // bytes would show five.
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "Field", "pa\xC3\xA8s"));  // "paès": four characters
    EXPECT_EQ(input->Text(), "pa\xC3\xA8s");
    EXPECT_EQ(HeadlessKeys::Shown(*driver, "Field"), "****");
    EXPECT_EQ(input->label->text, "****");
}

TEST_F(TextControls, FocusedInputTakesKeyboardTextBackspaceAndReturn) {
    Boot([this] { MakeInput(false); });
    auto* input = driver->Find("Field")->GetComponent<TextInput>();
    int ends = 0;
    input->OnEndEdit.Add(input, &ends, [&ends](std::string) { ++ends; });
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Field"));
    ASSERT_TRUE(input->IsFocused());
    Input::QueueText("ab\xC3\xA8");
    driver->Step();
    // Backspace has to take off both bytes of the last character: "ab" plus two bytes becomes
    // "ab", not "ab" with a broken half behind it.
    HeadlessKeys::PressKey(KeyState::kBackspace);
    driver->Step(2);
    EXPECT_EQ(input->Text(), "ab");
    driver->PressKey(KeyState::kReturn);
    driver->Step(2);
    EXPECT_FALSE(input->IsFocused());
    // One end in all: the backspace did not end the edit, and losing focus on Return did not
    // report it twice.
    EXPECT_EQ(ends, 1);
}

TEST_F(TextControls, KeysArePressedForOneFrameAndHeldUntilReleased) {
    Boot([] {});
    HeadlessKeys::PressKey('a');
    HeadlessKeys::HoldKey(KeyState::kRightShift);
    driver->Step();
    EXPECT_TRUE(KeyState::GetKeyDown('a'));
    EXPECT_TRUE(KeyState::ShiftHeld());
    driver->Step();
    // A pressed key lets go by itself on the next frame, while the held shift lasts until
    // ReleaseKey and a further step.
    EXPECT_FALSE(KeyState::GetKeyDown('a'));
    EXPECT_FALSE(KeyState::GetKey('a'));
    EXPECT_TRUE(KeyState::ShiftHeld());
    HeadlessKeys::ReleaseKey(KeyState::kRightShift);
    driver->Step();
    EXPECT_FALSE(KeyState::ShiftHeld());
}

TEST_F(TextControls, DropDownOpensAndSelectsByItem) {
    Boot([] {
        TouchItem* item = MakeItem("Question", 0);
        auto* drop = item->GetGameObject()->AddComponent<DropDown>();
        drop->options = {"one", "two", "three"};
        drop->label = GameObject::Create("text", item->GetGameObject())->AddComponent<TextMesh>();
        drop->list = GameObject::Create("list", item->GetGameObject());
        drop->itemHeight = 1.2f;
    });
    auto* drop = driver->Find("Question")->GetComponent<DropDown>();
    std::vector<int> changes;
    drop->OnValueChanged.Add(drop, &changes, [&changes](int v) { changes.push_back(v); });
    EXPECT_EQ(drop->label->text, "one");
    EXPECT_FALSE(driver->IsActive("Question/list/Item2"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Question"));
    // Items are named from zero, so Item2 is the third option, "three".
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "Question/list/Item2"));
    EXPECT_EQ(drop->Value(), 2);
    EXPECT_EQ(drop->label->text, "three");
    EXPECT_FALSE(drop->IsOpen());
    // Valid values run from 0 to 2. Both 3 and -1 are refused without an event, so `changes` still
    // holds just the one tap.
    drop->SetValue(3);
    drop->SetValue(-1);
    EXPECT_EQ(drop->Value(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST(WholeMatch, PatternCoversTheWholeText) {
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abc", "^[a-z]*$", true}, {"abc\n", "^[a-z]*$", false},    {"ab1", "[a-z]*", false},
        {"", "^[a-z]*$", true},    {"a|{}_", "^[a-z|{}_]*$", true}, {"abc", "([", false},
    };
    // An unanchored pattern must still cover everything ("ab1" fails on the 1), `$` does not
    // forgive a trailing newline, and the malformed "([" counts as no match instead of throwing.
    for (const auto& c : cases)
        EXPECT_EQ(WholeMatch(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
}

}  // namespace
