/*
 * Checks password recovery from the typed answer to the raised outcome, against a fake HTTPS
 * server. The fixture points the program's addresses at that server before the scene boots, then
 * collects the form's results as "ok" with the password, or "error". Replies arrive only while the
 * network is polled and frames are run, so the tests wait through RunUntil. Holding, releasing or
 * dropping a reply lets a test choose what the form meets while it waits.
 */
#include "accounts/form_recover_password.h"

#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/account_templates.h"
#include "accounts/virtual_keyboard.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_keys.h"
#include "platform/headless/headless_touch.h"
#include "platform/net/http.h"
#include "platform/toolkit/text_mesh.h"
#include "support/fake_server.h"

namespace {

const char* const kScript = "/qv/scripts/recover_password.php";
// Distinctive enough that finding it in the log can only mean the password was written there.
const char* const kSecret = "Gx7pQ2";

class Recovery : public AccountScene {
protected:
    void SetUp() override {
        AccountScene::SetUp();
        Http::SetTrustedCaFile(FakeServer::CaFile());
        std::string origin = server.BaseUrl();
        // The last character of the base address is dropped; kScript brings its own leading slash.
        origin.pop_back();
        ASSERT_TRUE(KOTRIL_Urls::SetOrigin(origin));
        Boot([] {
            Instantiate(KOTRIL_AccountTemplates::RecoverPassword());
            KOTRIL_AccountTemplates::BuildKeyboard();
        });
        form = Get<KOTRIL_FormRecoverPassword>("FormRecoverPassword");
        ASSERT_NE(form, nullptr);
        form->OnOK.Add(form, &outcomes, [this](std::string p) { outcomes.push_back("ok " + p); });
        form->OnError.Add(form, &outcomes, [this] { outcomes.push_back("error"); });
        // The dereference relies on "2" being a known question; an unknown number gives an empty
        // optional.
        form->SetQuestion(*KOTRIL_FormRecoverPassword::QuestionText("2"), "bob");
    }
    void TearDown() override {
        // The scene is torn down before the network under it. The certificate file and origin are
        // process-wide, so they are put back for later tests.
        AccountScene::TearDown();
        Http::Shutdown();
        Http::SetTrustedCaFile("");
        KOTRIL_Urls::SetOrigin(KOTRIL_Urls::kDefaultOrigin);
    }
    bool RunUntil(const std::function<bool()>& cond) {
        // Gives up after 600 rounds. The condition is tested before each round and once more on
        // return, so success in the last round counts, and cond must be harmless to call
        // repeatedly.
        for (int i = 0; i < 600 && !cond(); ++i) {
            Http::WaitAndPoll(5);
            driver->Step();
        }
        return cond();
    }
    FakeServer server{FakeServer::kHttps};
    KOTRIL_FormRecoverPassword* form = nullptr;
    std::vector<std::string> outcomes;
};

TEST_F(Recovery, QuestionNumbersNameTheRegistrationQuestions) {
    EXPECT_EQ(driver->Find("FormRecoverPassword/domanda")->GetComponent<TextMesh>()->text,
              "Nome della tua prima scuola");
    EXPECT_EQ(KOTRIL_FormRecoverPassword::QuestionText("1"), "Nome del tuo animale domestico");
    EXPECT_EQ(KOTRIL_FormRecoverPassword::QuestionText("3"), "Nome del tuo migliore amico/a");
    // "0" and "4" lie just outside the range, and "2.5" must not be read as 2.
    for (const char* bad : {"0", "4", "x", "", "-1", "2.5"})
        EXPECT_FALSE(KOTRIL_FormRecoverPassword::QuestionText(bad)) << bad;
}

TEST_F(Recovery, AnswerIsSentLowerCasedAndThePasswordNeverLogged) {
    LogCapture log;
    server.Reply(kScript, std::string("<result><recover password=\"") + kSecret + "\"/></result>");
    ASSERT_TRUE(HeadlessKeys::Type(*driver, "FormRecoverPassword/risposta", "ROSSI"));
    // The held reply keeps the first request pending, so the second tap falls while the form is
    // busy.
    server.Hold(kScript);
    ASSERT_TRUE(HeadlessTouch::Tap(*driver, "FormRecoverPassword/buttonOK"));
    ASSERT_TRUE(RunUntil([this] { return server.Holding(kScript); }));
    ASSERT_TRUE(
        HeadlessTouch::Tap(*driver, "FormRecoverPassword/buttonOK"));  // ignored: one answer at a time
    server.Release(kScript);
    ASSERT_TRUE(RunUntil([this] { return !outcomes.empty(); }));
    // Extra frames give a second request or outcome time to show before they are counted.
    driver->Step(5);
    EXPECT_EQ(outcomes, std::vector<std::string>{std::string("ok ") + kSecret});
    const auto requests = server.RequestsTo(kScript);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].form, (std::vector<std::pair<std::string, std::string>>{
                                    {"username", "bob"}, {"secret_answer", "rossi"}}));
    EXPECT_EQ(form->Risposta(), "rossi");
    EXPECT_FALSE(log.Contains(kSecret));
    EXPECT_FALSE(log.Contains("ROSSI"));
}

TEST_F(Recovery, VisibleKeyboardBlocksTheOkButton) {
    KOTRIL_VirtualKeyboard::Open();
    // Calls the handler directly, so the refusal comes from the form and not from a tap that
    // missed.
    form->ButtonOnOK();
    driver->Step(5);
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(server.RequestsTo(kScript).empty());
}

TEST_F(Recovery, RefusedOrBrokenRepliesRaiseTheError) {
    // In order: an error element, a result without recover, recover without a password, malformed
    // XML, and a good element under the wrong root.
    const char* replies[] = {
        "<result><error id=\"-3\"/></result>",
        "<result><message>no</message></result>",
        "<result><recover/></result>",
        "not xml <",
        "<other><recover password=\"x\"/></other>",
    };
    for (const char* reply : replies) {
        outcomes.clear();
        server.Reply(kScript, reply);
        // Each round needs the form free again after its error; a busy form would ignore the call
        // and RunUntil would give up.
        form->ButtonOnOK();
        ASSERT_TRUE(RunUntil([this] { return !outcomes.empty(); })) << reply;
        EXPECT_EQ(outcomes, std::vector<std::string>{"error"}) << reply;
    }
    outcomes.clear();
    // Here the connection fails, so there is no reply to parse at all.
    server.Drop(kScript);
    form->ButtonOnOK();
    ASSERT_TRUE(RunUntil([this] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"error"});
}

}  // namespace
