/*
 * Checks registration at two levels. A table first runs the static check on user name, password
 * and answer, without a scene, and compares the message it returns. The fixture then boots the
 * real form with a keyboard and follows a tap on the register button through consent, checks,
 * sending and a server error. A sent registration is recorded as one string, while a refused one
 * shows up in a message box under the form. The bad-word list is shared static state, so the table
 * test fills it first and empties it at the end.
 */
#include "accounts/form_register.h"

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/account_templates.h"
#include "accounts/virtual_keyboard.h"
#include "core/form_message_box.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "server/server_callback.h"

namespace {

TEST(RegisterChecks, FirstFailedCheckGivesItsMessage) {
    KOTRIL_BadWords::_database = {"porco"};
    // The first failing check decides. For {"porco", "", "x"} the empty password is reported
    // before the bad word. "P0rcone" has valid characters, so it gets as far as the word list,
    // where 0 is matched as o.
    const struct {
        // The edge cases follow ASCII order: the slash comes just before 0, the colon after 9, the
        // at sign before A, the opening bracket after Z. The sign after z is an opening brace,
        // which is allowed, so the tilde after the closing brace marks that end. "\xc3\xa8" is one
        // accented letter in UTF-8, two bytes outside ASCII.
        const char* user;
        const char* pass;
        const char* answer;
        // Empty when every check passes.
        const char* message;
    } cases[] = {
        {"", "", "", "Completare tutti i campi!"},
        {"porco", "", "x", "Completare tutti i campi!"},
        {"bob", "pw", "", "Completare tutti i campi!"},
        {"bo b", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob\n", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob", "p-w", "x", "Caratteri non validi dentro la password!"},
        {"bob", "pw\n", "x", "Caratteri non validi dentro la password!"},
        // The answer admits a blank, the password does not.
        {"bob", "p w", "mio cane", "Caratteri non validi dentro la password!"},
        {"bob", "pw ", "x", "Caratteri non validi dentro la password!"},
        {"bob", "pw", "mio cane!", "Caratteri non validi dentro la risposta segreta!"},
        {"P0rcone", "pw", "x", "Parole non consentite dentro username!"},
        {"b|{}_", "p|{}_", "mio cane", ""},
        // The user name at the edges of its characters: the ends of each range pass, their neighbours
        // and the pattern's own signs do not.
        {"09azAZ", "pw", "x", ""},
        {"bob/", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob:", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob@", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob[", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob`", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob~", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob^", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob\\", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"bob\xc3\xa8", "pw", "x", "Caratteri non validi dentro lo user!"},
        {"_", "|", "}", ""},
        // The answer at its edges: blanks alone or at its ends pass, a tab or a letter outside ASCII not.
        {"bob", "pw", " ", ""},
        {"bob", "pw", " mio cane ", ""},
        {"bob", "pw", "mio\tcane", "Caratteri non validi dentro la risposta segreta!"},
        {"bob", "pw", "perch\xc3\xa8", "Caratteri non validi dentro la risposta segreta!"},
        // The checks run in their order: the user name before the password before the answer.
        {"bo b", "p w", "mio cane!", "Caratteri non validi dentro lo user!"},
        {"bob", "p w", "mio cane!", "Caratteri non validi dentro la password!"},
    };
    // The values are printed in quotes, so a blank at either end can be seen in a failure.
    for (const auto& c : cases)
        EXPECT_EQ(KOTRIL_FormRegister::Check(c.user, c.pass, c.answer), c.message)
            << "user '" << c.user << "', password '" << c.pass << "', answer '" << c.answer << "'";
    // Left filled, the list would refuse names in later tests of the same process.
    KOTRIL_BadWords::_database.clear();
}

class Registration : public AccountScene {
protected:
    void SetUp() override {
        AccountScene::SetUp();
        Boot([] {
            KOTRIL_AccountTemplates::BuildRegisterForm()->SetActive(true);
            KOTRIL_AccountTemplates::BuildKeyboard();
        });
        form = Get<KOTRIL_FormRegister>("FormRegister");
        ASSERT_NE(form, nullptr);
        KOTRIL_FormRegister::OnRegister.Add(
            form, &sent, [this](std::string u, std::string p, int i, std::string a) {
                // The number is the chosen question: user bob, password pw, question 2 and answer
                // fido give "bob,pw,2,fido".
                sent.push_back(u + "," + p + "," + std::to_string(i) + "," + a);
            });
    }
    // False when a field does not take the typing.
    [[nodiscard]] bool Fill(const char* user, const char* pass, const char* answer) {
        // The fields are filled in order, and the first one that refuses stops the rest.
        return HeadlessKeys::Type(*driver, "FormRegister/username", user) &&
               HeadlessKeys::Type(*driver, "FormRegister/password", pass) &&
               HeadlessKeys::Type(*driver, "FormRegister/rispostaSegreta", answer);
    }
    std::string BoxText(const char* part) {
        GameObject* g = driver->Find(std::string("FormRegister/MessageBox/") + part);
        return g ? g->GetComponent<TextMesh>()->text : "<no box>";
    }
    KOTRIL_FormRegister* form = nullptr;
    std::vector<std::string> sent;
};

TEST_F(Registration, ConsentAndKeyboardBlockTheButton) {
    ASSERT_TRUE(Fill("bob", "pw", "fido"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/buttonRegister"));
    EXPECT_TRUE(sent.empty());
    // Without consent the tap does nothing visible either: no box explains the refusal.
    EXPECT_FALSE(driver->Exists("FormRegister/MessageBox"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/checkGDPR"));
    KOTRIL_VirtualKeyboard::Open();
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/buttonRegister"));
    EXPECT_TRUE(sent.empty());
    // With consent given and the keyboard gone, nothing blocks the button any longer.
    KOTRIL_VirtualKeyboard::Instance()->active(false);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/secretQuestion"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/secretQuestion/list/Item2"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/buttonRegister"));
    // The button was tapped three times, but only the last tap sent anything.
    EXPECT_EQ(sent, std::vector<std::string>{"bob,pw,2,fido"});
    EXPECT_TRUE(driver->IsActive("FormRegister/Attendere"));
    // After sending, the button is off while the wait label shows, so a second tap cannot send the
    // same data again.
    EXPECT_FALSE(driver->Find("FormRegister/buttonRegister")->GetComponent<BoxCollider>()->Enabled());
}

TEST_F(Registration, FailedCheckShowsABoxAndOkRestoresTheForm) {
    LogCapture log;
    // Consent is set directly, which leaves the user name as the reason for the refusal.
    form->checkGDPR = true;
    ASSERT_TRUE(Fill("bo b", "segreto", "fido"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/buttonRegister"));
    EXPECT_EQ(BoxText("caption"), "Errore");
    EXPECT_EQ(BoxText("text"), "Caratteri non validi dentro lo user!");
    // While the box is up, the answer field is hidden and the user name takes no typing.
    EXPECT_FALSE(driver->IsActive("FormRegister/rispostaSegreta"));
    EXPECT_FALSE(HeadlessKeys::Type(*driver, "FormRegister/username", "x"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/MessageBox/button"));
    // Runs one frame after OK before looking for the box again.
    driver->Step();
    EXPECT_FALSE(driver->Exists("FormRegister/MessageBox"));
    EXPECT_TRUE(driver->IsActive("FormRegister/rispostaSegreta"));
    EXPECT_EQ(form->_username->Text(), "bo b");  // typed values are kept
    // The password and the answer are ordinary typed text here, and neither may reach the log even
    // when the check fails.
    EXPECT_FALSE(log.Contains("segreto"));
    EXPECT_FALSE(log.Contains("fido"));
}

TEST_F(Registration, ServerErrorDropsTheWaitLabelAndShowsItsText) {
    form->checkGDPR = true;
    ASSERT_TRUE(Fill("bob", "pw", "fido"));
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/buttonRegister"));
    // Proves that the label was there, so its absence after the error means something.
    ASSERT_TRUE(driver->Exists("FormRegister/Attendere"));
    // Raised by hand in place of a server reply, so the test needs no network.
    KOTRIL_ServerCallback::OnRegisterError.Raise("Utente esistente");
    driver->Step();
    // Exists, not IsActive: the label must be gone, not merely hidden.
    EXPECT_FALSE(driver->Exists("FormRegister/Attendere"));
    EXPECT_EQ(BoxText("text"), "Utente esistente");
    EXPECT_EQ(driver->Find("FormRegister/MessageBox")->GetComponent<Sprite>()->sortingOrder, 1);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRegister/MessageBox/button"));
    // Sending had switched the button off; closing the error box must bring it back, or the user
    // could not try again.
    EXPECT_TRUE(driver->Find("FormRegister/buttonRegister")->GetComponent<BoxCollider>()->Enabled());
}

}  // namespace
