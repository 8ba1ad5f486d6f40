/*
 * Builds the account screens from code. Small helpers create a game object under a parent, place
 * it and add its sprite, collider, touch item and label, and the public functions combine them
 * into panels and connect each button to a method of the form component on that panel. Most
 * screens are handed out as a Template holding a builder lambda, while the registration form and
 * the keyboard are built at once. Sprites and labels take their layer from the shared drawLayer at
 * the moment they are created, and fixed sorting orders stack them: panel 101, fields 103, buttons
 * 104, text 105, keyboard 107 to 109, wait label 110.
 */
#include "accounts/account_templates.h"

#include "accounts/form_login.h"
#include "accounts/form_recover_password.h"
#include "accounts/form_register.h"
#include "accounts/main_menu.h"
#include "accounts/virtual_key.h"
#include "accounts/virtual_keyboard.h"
#include "core/attendere.h"
#include "core/form_message_box.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/input/key_state.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/drop_down.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"

namespace {

// For the templates the lookup happens inside the builder lambda, so a caption is fetched when the
// screen is built and not when its Template is made.
std::string T(int code) {
    return Util_Texts::getText(code);
}

// Boxes draw on their own layer, over every form whatever their priority; forms use the default one.
const char* drawLayer = "Default";
// The keys sit low in the keyboard, so that shown (y 2.6) they fill the screen's bottom and hidden (y -2.6)
// they are below it, out of reach.
constexpr float kTopRow = -3.7f;

// Order 105 keeps text above the panel, field and button skins of the same layer. A caller that
// needs another order overwrites it on the returned label, as AddKey does with 109.
TextMesh* Label(GameObject* parent, const std::string& name, const std::string& text, Vector3 at,
                float size = 0.3f) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->sortingLayerName = drawLayer;
    t->sortingOrder = 105;
    return t;
}

// The caller picks the order, as it alone knows what the sprite must cover; the layer is whatever
// drawLayer holds now, and changing drawLayer later does not move a sprite already made.
Sprite* Skin(GameObject* g, const std::string& name, Vector2 size, int order) {
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->sortingLayerName = drawLayer;
    s->sortingOrder = order;
    return s;
}

// No click is wired here: the caller adds its handler to the returned touch item. The collider has
// the size of the skin, so the whole drawn button takes the touch.
TouchItem* Button(GameObject* parent, const std::string& name, const std::string& text, Vector3 at,
                  Vector2 size = {2.4f, 0.6f}) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    Skin(g, "Button", size, 104);
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    // The child must keep the name "text", because BuildBox finds the button's label by that name.
    Label(g, "text", text, {0, 0, -0.01f});
    return g->AddComponent<TouchItem>();
}

// All fields share one size, 4.4 by 0.6, for both the skin and the collider. With `masked` the
// field is set up for passwords.
TextInput* Input(GameObject* parent, const std::string& name, Vector3 at, const std::string& placeholder,
                 bool masked = false) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    Skin(g, "InputField", {4.4f, 0.6f}, 103);
    g->AddComponent<BoxCollider>()->size = {4.4f, 0.6f, 0};
    g->AddComponent<TouchItem>();
    auto* input = g->AddComponent<TextInput>();
    input->placeholder = placeholder;
    input->masked = masked;
    // One limit for all fields: user name, password and secret answer alike stop at 32 characters.
    input->characterLimit = 32;
    input->label = Ref<TextMesh>(Label(g, "text", "", {0, 0, -0.01f}));
    return input;
}

// Both pictures exist from the start as children, and the toggle is given a reference to each.
Toggle* Tick(GameObject* parent, const std::string& name, const std::string& text, Vector3 at, bool on) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    // The collider covers the tick's own square alone, so the caption 2.2 to the right does not
    // take touches.
    g->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0};
    g->AddComponent<TouchItem>();
    auto* onObject = GameObject::Create("on", g);
    Skin(onObject, "TickOn", {0.5f, 0.5f}, 104);
    auto* offObject = GameObject::Create("off", g);
    Skin(offObject, "TickOff", {0.5f, 0.5f}, 104);
    Label(g, "text", text, {2.2f, 0, 0});
    auto* t = g->AddComponent<Toggle>();
    t->onObject = Ref<GameObject>(onObject);
    t->offObject = Ref<GameObject>(offObject);
    // The starting state is set last, once both pictures are assigned.
    t->SetOn(on, false);
    return t;
}

// Depth -1 is the default for forms; BuildBox moves its panel to -3 afterwards.
GameObject* Panel(const std::string& name, GameObject* parent, Vector2 size) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition({0, 0, -1});
    Skin(g, "Panel", size, 101)->showLabel = false;  // a plain panel: its name is no caption
    return g;
}

// Makes both kinds of box. A question gets a yes and a no button, a message gets a single OK and a
// closing X, and the references of the kind not built stay unset on the component.
GameObject* BuildBox(GameObject* parent, bool question) {
    const char* formLayer = drawLayer;
    // The helpers read drawLayer for each sprite and label they make, so it is switched before the
    // first one and put back at the end. A return added in between would leave later forms on the
    // boxes' layer.
    drawLayer = "FormMessageBox";
    auto* g = Panel(question ? "QuestionBox" : "MessageBox", parent, {6, 3.4f});
    g->transform.SetLocalPosition({0, 0, -3});
    auto* box = g->AddComponent<KOTRIL_FormMessageBox>();
    box->_skin = Ref<Sprite>(g->GetComponent<Sprite>());
    box->_caption = Ref<TextMesh>(Label(g, "caption", "", {0, 1.2f, -0.01f}, 0.4f));
    box->_text = Ref<TextMesh>(Label(g, "text", "", {0, 0.2f, -0.01f}));
    // The panel is 6 wide, so centred text of at most 5.4 keeps a margin of 0.3 on each side.
    box->_text->maxWidth = 5.4f;
    using B = KOTRIL_FormMessageBox;
    // A lone OK button stands in the middle; in a question it moves to -1.4 to pair with the no
    // button at 1.4.
    TouchItem* ok = Button(g, "button", Util_Texts::getText(question ? B::kTextYes : B::kTextOK),
                           {question ? -1.4f : 0.0f, -1.1f, -0.01f});
    ok->OnClick.Add(box, &KOTRIL_FormMessageBox::OK);
    box->_button = Ref<Sprite>(ok->GetComponent<Sprite>());
    box->_buttonText = Ref<TextMesh>(ok->GetGameObject()->Find("text")->GetComponent<TextMesh>());
    if (question) {
        TouchItem* no = Button(g, "buttonNo", Util_Texts::getText(B::kTextNo), {1.4f, -1.1f, -0.01f});
        no->OnClick.Add(box, &KOTRIL_FormMessageBox::NO);
        box->_buttonNo = Ref<Sprite>(no->GetComponent<Sprite>());
        box->_buttonNoText = Ref<TextMesh>(no->GetGameObject()->Find("text")->GetComponent<TextMesh>());
    } else {
        TouchItem* close = Button(g, "buttonChiudi", "X", {2.7f, 1.4f, -0.01f}, {0.5f, 0.5f});
        close->OnClick.Add(box, &KOTRIL_FormMessageBox::CHIUDI);
        box->_buttonChiudi = Ref<GameObject>(close->GetGameObject());
    }
    // Comes after the skin, caption, text and button references are set, so the component is
    // complete when it gets its priority.
    box->Priority(106);
    drawLayer = formLayer;
    return g;
}

// The name serves as both object name and visible caption, while the codes and the shift flag say
// what the key stands for; the two may differ, as with "_" and '-'. Keys type unless another
// action is given.
void AddKey(GameObject* parent, const std::string& name, Vector3 at, int code, int codeAlt = 0,
            bool shift = false, KOTRIL_VirtualKey::Action action = KOTRIL_VirtualKey::Action::kType) {
    // One character gives a key 0.6 wide, a word such as "Enter" gives 1.2.
    const float width = name.size() > 1 ? 1.2f : 0.6f;
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    g->AddComponent<BoxCollider>()->size = {width, 0.6f, 0};
    g->AddComponent<TouchItem>();
    // Skin and caption hang on a child, so the collider and the key component stay on the parent,
    // apart from what is drawn.
    auto* skin = GameObject::Create("skin", g);
    Skin(skin, "Key", {width - 0.05f, 0.55f}, 108);
    // Key skins lie at 108 over the background's 107, so the label's usual 105 would be hidden
    // under them.
    Label(skin, "label", name, {0, 0, -0.01f})->sortingOrder = 109;
    auto* key = g->AddComponent<KOTRIL_VirtualKey>();
    key->keyCode = code;
    key->keyCodeAlt = codeAlt;
    key->requireShift = shift;
    key->action = action;
}

}  // namespace

Template KOTRIL_AccountTemplates::FirstMenu() {
    return Template("FirstMenu", [](GameObject* parent) {
        // The panel object carries the menu component, and all three buttons report to it.
        auto* g = Panel("FirstMenu", parent, {5, 4});
        auto* menu = g->AddComponent<KOTRIL_MainMenu>();
        Button(g, "buttonLogin", T(8), {0, 1, -0.01f})->OnClick.Add(menu, &KOTRIL_MainMenu::CallOnLogin);
        Button(g, "buttonRegister", T(27037), {0, 0, -0.01f})
            ->OnClick.Add(menu, &KOTRIL_MainMenu::CallOnRegister);
        Button(g, "buttonExit", T(KOTRIL_FormMessageBox::kTextExit), {0, -1, -0.01f})
            ->OnClick.Add(menu, &KOTRIL_MainMenu::CallOnExit);
        return g;
    });
}

Template KOTRIL_AccountTemplates::DialogLogin() {
    return Template("DialogLogin", [](GameObject* parent) {
        auto* g = Panel("DialogLogin", parent, {6, 5});
        // The tag marks the dialog so that it can be found by tag as well as by name; the
        // registration form has its own, "Register".
        g->SetTag("Login");
        auto* form = g->AddComponent<KOTRIL_FormLogin>();
        form->_username = Ref<TextInput>(Input(g, "username", {0, 1.6f, -0.01f}, T(27039)));
        form->_password = Ref<TextInput>(Input(g, "password", {0, 0.8f, -0.01f}, T(27040), true));
        // The tick starts on, unlike the consent tick of the registration form.
        form->_ricordami = Ref<Toggle>(Tick(g, "ricordami", T(27036), {-1.8f, 0, -0.01f}, true));
        TouchItem* login = Button(g, "buttonLogin", T(8), {1.4f, -0.9f, -0.01f});
        login->OnClick.Add(form, &KOTRIL_FormLogin::Login);
        TouchItem* reg = Button(g, "buttonRegistrati", T(27037), {-1.4f, -0.9f, -0.01f});
        reg->OnClick.Add(form, &KOTRIL_FormLogin::Register);
        Button(g, "buttonRecover", T(27038), {0, -1.7f, -0.01f}, {4, 0.5f})
            ->OnClick.Add(form, &KOTRIL_FormLogin::RecoverPassword);
        Button(g, "buttonExit", "X", {2.7f, 2.2f, -0.01f}, {0.5f, 0.5f})
            ->OnClick.Add(form, &KOTRIL_FormLogin::Exit);
        // Filled last because it refers to controls made above. The order is user name, password,
        // tick, register, login, which differs from the order in which the two buttons lie in the
        // tree's wiring to the form's fields.
        form->_controllers = {form->_username, form->_password, form->_ricordami,
                              Ref<GameObject>(reg->GetGameObject()), Ref<GameObject>(login->GetGameObject())};
        return g;
    });
}

Template KOTRIL_AccountTemplates::RecoverPassword() {
    return Template("FormRecoverPassword", [](GameObject* parent) {
        auto* g = Panel("FormRecoverPassword", parent, {6, 4});
        auto* form = g->AddComponent<KOTRIL_FormRecoverPassword>();
        // The question's label starts empty, as its text depends on the user and is not known
        // while building.
        form->_domanda = Ref<TextMesh>(Label(g, "domanda", "", {0, 1.2f, -0.01f}));
        form->_risposta = Ref<TextInput>(Input(g, "risposta", {0, 0.2f, -0.01f}, T(27041)));
        Button(g, "buttonOK", T(KOTRIL_FormMessageBox::kTextOK), {0, -1.2f, -0.01f})
            ->OnClick.Add(form, &KOTRIL_FormRecoverPassword::ButtonOnOK);
        return g;
    });
}

Template KOTRIL_AccountTemplates::MessageBox() {
    return Template("MessageBox", [](GameObject* parent) { return BuildBox(parent, false); });
}

Template KOTRIL_AccountTemplates::QuestionBox() {
    return Template("QuestionBox", [](GameObject* parent) { return BuildBox(parent, true); });
}

// This is bare text with no panel or collider, so it takes no touches of its own. Order 110 puts
// it above the keyboard's labels when they share a layer.
Template KOTRIL_AccountTemplates::Attendere() {
    return Template("Attendere", [](GameObject* parent) {
        auto* g = GameObject::Create("Attendere", parent);
        g->transform.SetLocalPosition({0, -3, -2});
        auto* wait = g->AddComponent<KOTRIL_Attendere>();
        wait->_text = Ref<TextMesh>(g->AddComponent<TextMesh>());
        wait->_text->sortingLayerName = drawLayer;
        wait->_text->sortingOrder = 110;
        return g;
    });
}

GameObject* KOTRIL_AccountTemplates::BuildRegisterForm(GameObject* parent) {
    auto* g = Panel("FormRegister", parent, {7, 6});
    g->SetTag("Register");
    auto* form = g->AddComponent<KOTRIL_FormRegister>();
    // The form holds templates and not finished objects, so building it creates neither a message
    // box nor a wait label.
    form->_messageBoxTemplate = MessageBox();
    form->_attendereTemplate = Attendere();
    form->_username = Ref<TextInput>(Input(g, "username", {0, 2.2f, -0.01f}, T(27039)));
    form->_password = Ref<TextInput>(Input(g, "password", {0, 1.4f, -0.01f}, T(27040), true));
    auto* question = GameObject::Create("secretQuestion", g);
    // Depth -0.02, where the other fields have -0.01, sets the drop-down apart from the rows it
    // opens over.
    question->transform.SetLocalPosition({0, 0.6f, -0.02f});
    Skin(question, "DropDown", {5, 0.6f}, 103);
    question->AddComponent<BoxCollider>()->size = {5, 0.6f, 0};
    question->AddComponent<TouchItem>();
    auto* list = GameObject::Create("list", question);
    auto* drop = question->AddComponent<DropDown>();
    // Options are copied in the order of _sercretQuestion, so a position in the drop-down is also
    // a position in that array.
    drop->options.assign(KOTRIL_FormRegister::_sercretQuestion.begin(),
                         KOTRIL_FormRegister::_sercretQuestion.end());
    drop->label = Ref<TextMesh>(Label(question, "text", "", {0, 0, -0.01f}));
    drop->list = Ref<GameObject>(list);
    form->_secretQuestion = Ref<DropDown>(drop);
    form->_rispostaSegreta = Ref<TextInput>(Input(g, "rispostaSegreta", {0, -0.2f, -0.01f}, T(27041)));
    // Consent must be given by the user, so the tick starts off; each change goes to CheckPressed.
    Toggle* consent = Tick(g, "checkGDPR", T(27042), {-2.4f, -1.0f, -0.01f}, false);
    consent->OnToggle.Add(form, &KOTRIL_FormRegister::CheckPressed);
    TouchItem* reg = Button(g, "buttonRegister", T(27037), {1.5f, -2.0f, -0.01f});
    reg->OnClick.Add(form, &KOTRIL_FormRegister::Register);
    TouchItem* cancel = Button(g, "buttonCancel", T(27043), {-1.5f, -2.0f, -0.01f});
    cancel->OnClick.Add(form, &KOTRIL_FormRegister::Exit);
    form->_buttonRegiter = Ref<GameObject>(reg->GetGameObject());
    form->_buttonCancel = Ref<GameObject>(cancel->GetGameObject());
    // Switched off only when the whole tree is built and wired, so showing it later needs no
    // further setup.
    g->SetActive(false);
    return g;
}

// Keys are children at fixed places, so moving this one root shows or hides them together. The
// background, 3.6 high around y -4.6, reaches from -2.8 to -6.4 and so lies behind the typed text
// at -3.0 and all the key rows.
GameObject* KOTRIL_AccountTemplates::BuildKeyboard(GameObject* parent) {
    auto* g = GameObject::Create("VirtualKeyboard", parent);
    g->transform.SetLocalPosition({0, KOTRIL_VirtualKeyboard::kHiddenY, -4});
    auto* keyboard = g->AddComponent<KOTRIL_VirtualKeyboard>();
    auto* background = GameObject::Create("background", g);
    background->transform.SetLocalPosition({0, -4.6f, 0});
    keyboard->_background = Ref<Sprite>(Skin(background, "KeyboardBackground", {12, 3.6f}, 107));
    // Starts with the background's renderer off, besides the whole keyboard being placed at
    // kHiddenY.
    keyboard->_background->rendererEnabled = false;
    keyboard->_textInserted = Ref<TextMesh>(Label(g, "textInserted", "", {0, -3.0f, -0.01f}, 0.4f));
    const std::string rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int r = 0; r < 4; ++r) {
        const std::string& row = rows[r];
        for (std::size_t i = 0; i < row.size(); ++i) {
            const char c = row[i];
            // Centres each row to within half a key by its own length. Ten keys run from (0 - 5) *
            // 0.65 = -3.25 to 2.6, and the seven of the last row from -2.275 to 1.625, which
            // leaves the right side free for the wide keys.
            const float x = (static_cast<float>(i) - static_cast<float>(row.size()) / 2) * 0.65f;
            // Rows go down by 0.7, from -3.7 to -5.8. The key code is the character's own code, in
            // lower case for letters.
            AddKey(g, std::string(1, c), {x, kTopRow - 0.7f * static_cast<float>(r), -0.02f}, c);
        }
    }
    // Both sit on the last row (-3.7 - 2.1 = -5.8), right of its letters. They carry the code of
    // the unshifted key and require shift, as on a US keyboard, where shift turns '-' into '_' and
    // '\' into '|'.
    AddKey(g, "_", {3.3f, kTopRow - 2.1f, -0.02f}, '-', 0, true);
    AddKey(g, "|", {4.0f, kTopRow - 2.1f, -0.02f}, '\\', 0, true);
    // At x 4.6 and 1.2 wide this key starts at 4.0, clear of the "0" key, which ends at 2.9. Its
    // action, not its code alone, sets it apart from typing keys.
    AddKey(g, "Canc", {4.6f, kTopRow, -0.02f}, KeyState::kBackspace, 0, false,
           KOTRIL_VirtualKey::Action::kCanc);
    AddKey(g, "Enter", {4.6f, kTopRow - 0.7f, -0.02f}, KeyState::kReturn, 0, false,
           KOTRIL_VirtualKey::Action::kReturn);
    return g;
}
