// The sale dialog: drawing orders, the value, and the second confirmation in front of yes.
#include "deck/form_sell_message_box.h"

#include <gtest/gtest.h>

#include "core/form_message_box.h"
#include "core/screen_templates.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/headless/headless_driver.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {

// Stands in for the screen that owns the dialog. It keeps the answers in a list, so an event
// raised twice or in the wrong order shows up in the comparison.
class Listener : public Component {
public:
    std::vector<std::string> calls;
    void Ok() { calls.push_back("ok"); }
    void No() { calls.push_back("no"); }
};

template <class T>
T* Part(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent)->AddComponent<T>();
}

KOTRIL_FormSellMessageBox* MakeDialog(Listener* listener) {
    auto* g = GameObject::Create("Sell");
    // No field is wired to this child, so DisableBackground has to find it without one.
    GameObject::Create("Background", g);
    auto* dialog = g->AddComponent<KOTRIL_FormSellMessageBox>();
    dialog->_skin = Part<Sprite>(g, "skin");
    dialog->_caption = Part<TextMesh>(g, "Caption");
    dialog->_text = Part<TextMesh>(g, "Text");
    dialog->_value = Part<TextMesh>(g, "Value");
    dialog->_icon = Part<Sprite>(g, "Icon");
    dialog->_buttonYes = Part<Sprite>(g, "OK");
    dialog->_buttonNo = Part<Sprite>(g, "NO");
    dialog->_buttonYesText = Part<TextMesh>(g, "OKText");
    dialog->_buttonNoText = Part<TextMesh>(g, "NOText");
    dialog->_avatar = Part<Sprite>(g, "Avatar");
    // The confirmation that OK opens is made from this template.
    dialog->_templatesMessageBox = ScreenTemplates::MessageBox();
    // The listener sits on an object of its own, so its record can still be read after the dialog
    // is destroyed.
    dialog->OnOK.Add(listener, &Listener::Ok);
    dialog->OnNO.Add(listener, &Listener::No);
    return dialog;
}

}  // namespace

TEST(FormSellMessageBox, PriorityValueAndParts) {
    HeadlessDriver driver;
    auto* listener = GameObject::Create("Screen")->AddComponent<Listener>();
    auto* dialog = MakeDialog(listener);
    // Each part lies a fixed step above the given base. With 10 the skin gets 10, the caption 11,
    // the contents and buttons 12, the button texts 13 so that they draw over their buttons, and
    // the avatar 14.
    dialog->Priority(10);
    EXPECT_EQ(dialog->_skin->sortingOrder, 10);
    EXPECT_EQ(dialog->_caption->sortingOrder, 11);
    // The list needs its type written out: it mixes sprites and text meshes, and no common type
    // would be deduced from their pointers.
    for (Drawable* d :
         std::initializer_list<Drawable*>{dialog->_text.Get(), dialog->_value.Get(), dialog->_icon.Get(),
                                          dialog->_buttonYes.Get(), dialog->_buttonNo.Get()})
        EXPECT_EQ(d->sortingOrder, 12);
    EXPECT_EQ(dialog->_buttonYesText->sortingOrder, 13);
    EXPECT_EQ(dialog->_buttonNoText->sortingOrder, 13);
    EXPECT_EQ(dialog->_avatar->sortingOrder, 14);
    dialog->setValue("15");
    EXPECT_EQ(dialog->_value->text, "15");
    dialog->DisableAvatar();
    dialog->DisableBackground();
    EXPECT_FALSE(dialog->_avatar->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(dialog->GetGameObject()->Find("Background")->ActiveSelf());
}

// OK in the dialog raises no event. It hides the dialog and opens the confirmation, whose answer
// then reaches the listener through OnOK or OnNO. NO in the dialog raises OnNO at once, with no
// second question.
TEST(FormSellMessageBox, YesAsksAgainAndEitherNoDeclines) {
    HeadlessDriver driver;
    auto* texts = GameObject::Create("Texts")->AddComponent<Util_Texts>();
    driver.Step(1);
    // The confirmation takes its question from entry 19 and its caption from entry 20.
    texts->Parse("@19;Sure?\n@20;Confirm\n");
    auto* listener = GameObject::Create("Screen")->AddComponent<Listener>();
    // 0: yes then OK; 1: yes then NO; 2: NO in the dialog.
    for (int path = 0; path < 3; ++path) {
        SCOPED_TRACE(path);
        listener->calls.clear();
        auto* dialog = MakeDialog(listener);
        if (path == 2) {
            dialog->NO();
            EXPECT_EQ(listener->calls, std::vector<std::string>{"no"});
            EXPECT_TRUE(dialog->GetGameObject()->ActiveSelf());  // its owner destroys it
            Object::Destroy(dialog->GetGameObject());
            driver.Step(1);
            continue;
        }
        dialog->OK();
        dialog->OK();  // a second yes is the same question
        // Hidden but not destroyed: the dialog still has to pass on the confirmation's answer.
        EXPECT_FALSE(dialog->GetGameObject()->ActiveSelf());
        KOTRIL_FormMessageBox* confirm = dialog->MessageBox();
        ASSERT_NE(confirm, nullptr);
        // Exactly one box proves that the second OK did not open another on top of the first.
        EXPECT_EQ(GameObject::FindObjectsOfType<KOTRIL_FormMessageBox>().size(), 1u);
        EXPECT_EQ(confirm->_caption->text, "Confirm");
        EXPECT_EQ(confirm->_text->text, "Sure?");
        EXPECT_TRUE(listener->calls.empty());
        if (path == 0)
            confirm->OK();
        else
            confirm->NO();
        EXPECT_EQ(listener->calls, std::vector<std::string>{path == 0 ? "ok" : "no"});
        EXPECT_EQ(dialog->MessageBox(), nullptr);
        Object::Destroy(dialog->GetGameObject());
        // Destroyed objects go at the end of the frame. Without this step, a box from this pass
        // could still be counted where the next pass expects exactly one.
        driver.Step(1);
        EXPECT_TRUE(GameObject::FindObjectsOfType<KOTRIL_FormMessageBox>().empty());
    }
}

TEST(FormSellMessageBox, DestroyedDialogTakesItsOpenConfirmationAlong) {
    HeadlessDriver driver;
    auto* listener = GameObject::Create("Screen")->AddComponent<Listener>();
    auto* dialog = MakeDialog(listener);
    dialog->OK();
    ASSERT_NE(dialog->MessageBox(), nullptr);
    // The dialog goes while its question is still open. The confirmation has to go with it, or a
    // box would remain whose answer has no dialog to go to. Being destroyed is not an answer, so
    // neither event is raised.
    Object::Destroy(dialog->GetGameObject());
    driver.Step(1);
    EXPECT_FALSE(driver.Exists("MessageBox"));
    EXPECT_TRUE(listener->calls.empty());
}
