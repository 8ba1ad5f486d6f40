// Message boxes: drawing orders, events, the two-step confirmation and presses in one frame.
#include <gtest/gtest.h>

#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/services/web_page.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Creates a child object called `name` below `parent` and returns the component of type T put on
// it. The names matter, because the tests look parts up by path, such as "MessageBox/OK".
template <class T>
T* Part(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent)->AddComponent<T>();
}

// A general box; `full` adds the optional parts.
KOTRIL_FormMessageBox* MakeBox(bool full, GameObject* parent = nullptr) {
    // Without a parent the box is a root object, so tests find it as plain "MessageBox".
    auto* g = GameObject::Create("MessageBox", parent);
    auto* box = g->AddComponent<KOTRIL_FormMessageBox>();
    box->_caption = Part<TextMesh>(g, "Caption");
    box->_text = Part<TextMesh>(g, "Text");
    box->_button = Part<Sprite>(g, "OK");
    box->_buttonText = Part<TextMesh>(g, "OKText");
    box->_avatar = Part<Sprite>(g, "Avatar");
    // The background is not stored in a field of the box; the tests reach it by its path.
    GameObject::Create("Background", g);
    // In a bare box these fields stay unset, which is the case the drawing order test needs.
    if (full) {
        box->_skin = Part<Sprite>(g, "Skin");
        box->_buttonNo = Part<Sprite>(g, "NO");
        box->_buttonNoText = Part<TextMesh>(g, "NOText");
        box->_buttonLink = Part<Sprite>(g, "Link");
        box->_buttonLinkText = Part<TextMesh>(g, "LinkText");
        box->_buttonEsciGfx = Part<Sprite>(g, "Esci");
        box->_buttonEsciText = Part<TextMesh>(g, "EsciText");
    }
    return box;
}

// Each instantiation runs the function again and so yields a fresh full box below the given
// parent. The confirmation in the double box tests is made this way.
Template BoxTemplate() {
    return Template("MessageBox", [](GameObject* parent) { return MakeBox(true, parent)->GetGameObject(); });
}

// Writes down each event as a word in the order it arrives, so that one comparison checks which
// handlers ran, how often and in what order.
class Listener : public Component {
public:
    std::vector<std::string> calls;
    void Ok() { calls.push_back("ok"); }
    void No() { calls.push_back("no"); }
    void Close() { calls.push_back("close"); }
};

}  // namespace

// The given priority is the lowest layer and each group of parts has a fixed distance from it.
// With 10 the skin gets 10, the caption 11, the text and button pictures 12, the button labels 13
// and the avatar 14.
TEST(FormMessageBox, PriorityLayersThePartsThatExist) {
    HeadlessDriver driver;
    auto* box = MakeBox(true);
    box->Priority(10);
    EXPECT_EQ(box->_skin->sortingOrder, 10);
    EXPECT_EQ(box->_caption->sortingOrder, 11);
    for (Drawable* d :
         std::initializer_list<Drawable*>{box->_text.Get(), box->_button.Get(), box->_buttonNo.Get(),
                                          box->_buttonLink.Get(), box->_buttonEsciGfx.Get()})
        EXPECT_EQ(d->sortingOrder, 12);
    // Labels lie one layer above the button pictures, otherwise a button could cover its own text.
    for (Drawable* d :
         std::initializer_list<Drawable*>{box->_buttonText.Get(), box->_buttonNoText.Get(),
                                          box->_buttonLinkText.Get(), box->_buttonEsciText.Get()})
        EXPECT_EQ(d->sortingOrder, 13);
    EXPECT_EQ(box->_avatar->sortingOrder, 14);

    // The distances do not close up when parts are missing: without a skin the caption is still at
    // 100 + 1 and the avatar at 100 + 4.
    auto* bare = MakeBox(false);
    bare->Priority(100);  // missing parts are skipped
    EXPECT_EQ(bare->_caption->sortingOrder, 101);
    EXPECT_EQ(bare->_avatar->sortingOrder, 104);
}

// One round per button: 0 presses OK, 1 presses NO and 2 presses CHIUDI, each on a new box with
// the same handlers.
TEST(FormMessageBox, EachButtonRaisesItsEventInOrderOnceThenTheBoxGoes) {
    HeadlessDriver driver;
    auto* listener = GameObject::Create("Screen")->AddComponent<Listener>();
    for (int button = 0; button < 3; ++button) {
        auto* box = MakeBox(true);
        // Two handlers on the same event show that they run in the order they were added, "ok"
        // before "close".
        box->OnOK.Add(listener, &Listener::Ok);
        box->OnOK.Add(listener, &Listener::Close);
        box->OnNO.Add(listener, &Listener::No);
        box->OnCHIUDI.Add(listener, &Listener::Close);
        listener->calls.clear();
        // Two presses in one frame: the box is only gone at the frame's end, the event comes once.
        for (int press = 0; press < 2; ++press) {
            if (button == 0) box->OK();
            if (button == 1) box->NO();
            if (button == 2) box->CHIUDI();
        }
        // A press on OK after another button must stay silent too: the first press settles the box
        // for all its buttons. In round 1, for example, the list stays {"no"}.
        box->OK();
        std::vector<std::vector<std::string>> expected = {{"ok", "close"}, {"no"}, {"close"}};
        EXPECT_EQ(listener->calls, expected[button]);
        // The box leaves with the end of the frame, so the step is needed before the check and
        // before the next round makes another box of the same name.
        driver.Step(1);
        EXPECT_FALSE(driver.Exists("MessageBox"));
    }
}

TEST(FormMessageBox, TextsLinkAndParts) {
    HeadlessDriver driver;
    // In headless mode the opened addresses are collected in a list that can be compared. The list
    // is shared by the whole program, so entries of earlier tests are cleared first.
    WebPage::SetHeadless(true);
    WebPage::ClearOpened();
    auto* box = MakeBox(true);
    box->setCaption("QV VADE VUVOVU");
    box->setText("body");
    box->SetTextButton("Va bene");
    EXPECT_EQ(box->_caption->text, "QV VADE VUVOVU");
    EXPECT_EQ(box->_text->text, "body");
    EXPECT_EQ(box->_buttonText->text, "Va bene");
    box->_link = "https://www.example.com/kotril/";
    box->OpenLink();
    EXPECT_EQ(WebPage::Opened(), (std::vector<std::string>{"https://www.example.com/kotril/"}));
    auto* esci = GameObject::Create("Esci", box->GetGameObject());
    esci->SetActive(false);
    box->_buttonEsci = esci;
    // Together these two calls hide OK, NO and the background, while the box itself stays active.
    box->DisableOK();
    box->DisableBackground();
    driver.Step(1);
    EXPECT_TRUE(driver.IsActive("MessageBox"));
    EXPECT_TRUE(driver.IsActive("MessageBox/Esci"));
    EXPECT_FALSE(driver.IsActive("MessageBox/OK"));
    EXPECT_FALSE(driver.IsActive("MessageBox/NO"));
    EXPECT_FALSE(driver.IsActive("MessageBox/Background"));
    // The headless setting outlives the driver, so the override is taken back for the tests that
    // follow.
    WebPage::SetHeadless(std::nullopt);
}

namespace {
// The question has a background and a confirmation template but no buttons or texts, because the
// tests call OK() and NO() directly.
KOTRIL_FormDoubleMessageBox* MakeDouble() {
    auto* g = GameObject::Create("Question");
    GameObject::Create("Background", g);
    auto* box = g->AddComponent<KOTRIL_FormDoubleMessageBox>();
    box->_confirmation = BoxTemplate();
    return box;
}
}  // namespace

// Yes takes two steps. OK on the question hides it and brings up a confirmation without telling
// the listener; OK on the confirmation then raises the question's own OnOK.
TEST(FormDoubleMessageBox, YesAsksAgainAndOnlyTheConfirmationReportsYes) {
    HeadlessDriver driver;
    auto* listener = GameObject::Create("Screen")->AddComponent<Listener>();
    auto* question = MakeDouble();
    question->OnOK.Add(listener, &Listener::Ok);
    question->OnNO.Add(listener, &Listener::No);

    question->OK();
    question->OK();  // the same frame: one confirmation only
    driver.Step(1);
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_FALSE(driver.IsActive("Question"));
    // The question hands out the confirmation it made, which is how the test presses the second
    // box.
    auto* confirm = question->MessageBox();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->_caption->text, Util_Texts::getText(20));
    EXPECT_EQ(confirm->_text->text, Util_Texts::getText(19));
    // The second press comes before the confirmation is gone, yet "ok" is reported once.
    confirm->OK();
    confirm->OK();
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"ok"}));
    driver.Step(1);
    EXPECT_FALSE(driver.Exists("MessageBox"));
    EXPECT_TRUE(driver.Exists("Question"));  // the screen destroys the question
}

// A no can come from either box, and both ways end in the question's OnNO. The question object
// survives both, but is hidden in the second case.
TEST(FormDoubleMessageBox, NoOnEitherBoxReportsNoOnceAndLeavesTheQuestion) {
    HeadlessDriver driver;
    auto* listener = GameObject::Create("Screen")->AddComponent<Listener>();
    auto* question = MakeDouble();
    question->OnOK.Add(listener, &Listener::Ok);
    question->OnNO.Add(listener, &Listener::No);
    question->NO();
    driver.Step(1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"no"}));
    EXPECT_TRUE(driver.IsActive("Question"));

    // After a no the same question can still be answered, so the second half goes on with it and
    // starts from an empty list.
    listener->calls.clear();
    question->OK();
    driver.Step(1);
    // The listener is attached to the question alone, so this "no" has been passed on from the
    // confirmation.
    question->MessageBox()->NO();
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"no"}));
    driver.Step(1);
    EXPECT_FALSE(driver.Exists("MessageBox"));
    EXPECT_TRUE(driver.Exists("Question"));
    // Refusing the confirmation does not bring the question back into view.
    EXPECT_FALSE(driver.IsActive("Question"));
    question->DisableBackground();
    // The question is hidden already, so the background's own flag is read to see the effect of
    // the call.
    EXPECT_FALSE(driver.Find("Question/Background")->ActiveSelf());
}
