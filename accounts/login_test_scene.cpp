/*
 * Builds a login screen entirely in code and answers its events with message boxes. Register files
 * Build under the scene name; Build creates the camera, the dialog and an object carrying this
 * component. Once enabled, the component listens to the dialog's static events, and each of those
 * handlers ends in Show, which disables the dialog and opens a box whose OK enables it again.
 * Objects are looked up by path, so the names given in Build must match those used in
 * Placeholders, Show and HandleBoxOK.
 */
#include "accounts/login_test_scene.h"

#include "accounts/dialog_login.h"
#include "accounts/message_box.h"
#include "core/form_message_box.h"
#include "foundation/label.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/toggle.h"
#include "platform/toolkit/touch_item.h"

namespace {

// Codes into the text table, used either for a label through Util_Label::Caption or looked up with
// getText when needed.
constexpr int kTextLogin = 8;
constexpr int kTextRememberMe = 27036;
constexpr int kTextRegister = 27037;
constexpr int kTextUser = 27039;
constexpr int kTextPassword = 27040;
constexpr int kTextNoRegistration = 27406;
constexpr int kTextTypeUser = 27407;
constexpr int kTextTypePassword = 27408;
constexpr int kTextWelcome = 27409;

// Adds a sprite from the "ui" set. Its own label is switched off because captions here are
// separate TextMesh children made by Label.
Sprite* Skin(GameObject* g, const std::string& name, Vector2 size, int order) {
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->sortingOrder = order;
    s->showLabel = false;
    return s;
}

// Sorting order 20 draws the text over the controls, which use 10. The message box sits higher, so
// its labels replace this value with 31 or 32.
TextMesh* Label(GameObject* parent, const std::string& name, const std::string& text, Vector3 at,
                float size = 0.3f) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->sortingOrder = 20;
    return t;
}

GameObject* Control(GameObject* parent, const std::string& name, Vector3 at, Vector2 size) {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    Skin(g, "Control", size, 10);
    // The collider takes its width and height from the sprite, so a 2 by 0.6 button has a touch
    // area of 2 by 0.6; change both through the size parameter.
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    g->AddComponent<TouchItem>();
    return g;
}

TextInput* Input(GameObject* parent, const std::string& name, Vector3 at, bool masked) {
    auto* g = Control(parent, name, at, {4.4f, 0.6f});
    auto* input = g->AddComponent<TextInput>();
    input->masked = masked;
    input->characterLimit = 32;
    // The text child starts empty and is handed to the input as its label. Its z of -0.01 lifts it
    // slightly towards the camera, which stands at z -10.
    input->label = Ref<TextMesh>(Label(g, "text", "", {0, 0, -0.01f}));
    return input;
}

}  // namespace

// The template holds a function that builds the box, not a finished object. Sorting orders 30 to
// 32 and a z of -1 put the box in front of the dialog, whose parts use 1 to 20. The names
// "labelCaption", "Title" and "Text" must stay as they are, because UI_MessageBox finds its labels
// by them.
Template LoginTestScene::MessageBox() {
    return Template("UI_MessageBox", [](GameObject* parent) {
        auto* root = GameObject::Create("MessageBox", parent);
        root->transform.SetLocalPosition({0, 0, -1});
        auto* box = root->AddComponent<UI_MessageBox>();
        Skin(root, "MessageBox", {6, 3.5f}, 30)->color = {0.2f, 0.25f, 0.35f, 1};
        auto* caption = GameObject::Create("labelCaption", root);
        Label(caption, "Title", "", {0, 1.2f, -0.01f}, 0.4f)->sortingOrder = 31;
        Label(root, "Text", "", {0, 0.2f, -0.01f})->sortingOrder = 31;
        auto* ok = Control(root, "OK", {0, -1.1f, -0.01f}, {1.6f, 0.6f});
        // Control gives its sprite order 10, which would draw the button behind the box's own
        // background at 30.
        ok->GetComponent<Sprite>()->sortingOrder = 31;
        Util_Label::Caption(Label(ok, "label", "", {0, 0, -0.01f}), KOTRIL_FormMessageBox::kTextOK)
            ->sortingOrder = 32;
        ok->GetComponent<TouchItem>()->OnClick.Add(box, &UI_MessageBox::OK);
        return root;
    });
}

void LoginTestScene::Build() {
    // Started on its own, the scene makes the text table its captions come from.
    if (!Util_Texts::getInstance()) GameObject::Create("Texts")->AddComponent<Util_Texts>();
    auto* cam = GameObject::Create("Main Camera");
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();

    auto* root = GameObject::Create("DialogLogin");
    auto* dialog = root->AddComponent<UI_DialogLogin>();
    Skin(root, "Panel", {6, 5}, 1)->color = {0.3f, 0.35f, 0.5f, 1};
    Label(root, "Title", "TestLogin", {0, 2, -0.01f}, 0.4f);  // the scene's name
    // The names "textUser" and "textPassword" are also the paths by which Placeholders finds the
    // fields.
    Input(root, "textUser", {0, 1, -0.01f}, false)->OnEndEdit.Add(dialog, &UI_DialogLogin::EndEditUser);
    Input(root, "textPassword", {0, 0.2f, -0.01f}, true)
        ->OnEndEdit.Add(dialog, &UI_DialogLogin::EndEditPassword);
    auto* check = Control(root, "chkRememberMe", {-1.6f, -0.6f, -0.01f}, {0.5f, 0.5f});
    auto* tick = GameObject::Create("on", check);
    Skin(tick, "Tick", {0.35f, 0.35f}, 11)->color = {0.3f, 0.9f, 0.4f, 1};
    Util_Label::Caption(Label(check, "label", "", {1.6f, 0, 0}, 0.25f), kTextRememberMe);
    auto* toggle = check->AddComponent<Toggle>();
    toggle->onObject = Ref<GameObject>(tick);
    // The box starts ticked. This is set before the OnToggle handler is added below, so the
    // starting value does not reach CheckRememberMe.
    toggle->SetOn(true, false);
    Ref<UI_DialogLogin> target(dialog);
    Ref<Toggle> state(toggle);
    // The handler holds Refs instead of raw pointers and tests both, since either object may be
    // destroyed before the other.
    toggle->OnToggle.Add(dialog, toggle, [target, state] {
        if (target && state) target->CheckRememberMe(state->IsOn());
    });
    auto* login = Control(root, "btLogin", {1.3f, -1.6f, -0.01f}, {2, 0.6f});
    Util_Label::Caption(Label(login, "label", "", {0, 0, -0.01f}), kTextLogin);
    login->GetComponent<TouchItem>()->OnClick.Add(dialog, &UI_DialogLogin::Login);
    auto* reg = Control(root, "btRegister", {-1.3f, -1.6f, -0.01f}, {2, 0.6f});
    Util_Label::Caption(Label(reg, "label", "", {0, 0, -0.01f}), kTextRegister);
    reg->GetComponent<TouchItem>()->OnClick.Add(dialog, &UI_DialogLogin::Register);

    // Created last, so the dialog and its fields exist before this component starts looking for
    // them.
    GameObject::Create("TestLogin")->AddComponent<LoginTestScene>();
}

void LoginTestScene::Register() {
    SceneManager::Register("TestLogin", [] { Build(); });
}

void LoginTestScene::Start() {
    StartRoutine(Placeholders());
}

Routine LoginTestScene::Placeholders() {
    while (!Util_Texts::getInstance()) co_await EndOfFrame();
    // Waits in two steps, first for the table object to exist and then for it to be read; a lookup
    // made earlier could miss its text.
    co_await Util_Texts::WaitingForCompletition(Util_Texts::getInstance());
    for (auto [path, code] :
         {std::pair{"DialogLogin/textUser", kTextUser}, {"DialogLogin/textPassword", kTextPassword}})
        if (GameObject* field = GameObject::FindByPath(path))
            if (auto* input = field->GetComponent<TextInput>()) {
                input->placeholder = Util_Texts::getText(code);
                input->SetText(input->Text());  // shows it
            }
}

void LoginTestScene::OnEnable() {
    // The dialog's events are static and outlive this object, so OnDisable must remove each
    // handler added here; a new one needs its line in both methods.
    UI_DialogLogin::OnLogin.Add(this, &LoginTestScene::HandleLogin);
    UI_DialogLogin::OnRegister.Add(this, &LoginTestScene::HandleRegister);
    UI_DialogLogin::OnDelegateErrorLoginMissingUser.Add(this, &LoginTestScene::HandleMissingUser);
    UI_DialogLogin::OnDelegateErrorLoginMissingPassword.Add(this, &LoginTestScene::HandleMissingPassword);
}

void LoginTestScene::OnDisable() {
    UI_DialogLogin::OnLogin.Remove(this, &LoginTestScene::HandleLogin);
    UI_DialogLogin::OnRegister.Remove(this, &LoginTestScene::HandleRegister);
    UI_DialogLogin::OnDelegateErrorLoginMissingUser.Remove(this, &LoginTestScene::HandleMissingUser);
    UI_DialogLogin::OnDelegateErrorLoginMissingPassword.Remove(this, &LoginTestScene::HandleMissingPassword);
}

void LoginTestScene::HandleLogin(std::string user, std::string) {
    // The password is never shown nor logged.
    Show(Util_Texts::getText(kTextLogin), Util_Texts::getText(kTextWelcome) + " " + user + ".");
}

void LoginTestScene::HandleRegister() {
    Show(Util_Texts::getText(kTextRegister), Util_Texts::getText(kTextNoRegistration));
}

void LoginTestScene::HandleMissingUser() {
    Show(Util_Texts::getText(kTextLogin), Util_Texts::getText(kTextTypeUser));
}

void LoginTestScene::HandleMissingPassword() {
    Show(Util_Texts::getText(kTextLogin), Util_Texts::getText(kTextTypePassword));
}

// Disables the dialog before the box opens, so the form cannot be used behind it. The box is
// created without a parent and is therefore no child of the dialog.
void LoginTestScene::Show(const std::string& caption, const std::string& text) {
    if (GameObject* dialog = GameObject::FindByPath("DialogLogin"))
        if (auto* d = dialog->GetComponent<UI_DialogLogin>()) d->Disable();
    GameObject* g = Instantiate(MessageBox());
    auto* box = g->GetComponent<UI_MessageBox>();
    box->setCaption(caption);
    box->setText(text);
    box->OnOK.Add(this, &LoginTestScene::HandleBoxOK);
}

// Only the dialog needs attention here, because UI_MessageBox::OK destroys the box itself after
// raising the event.
void LoginTestScene::HandleBoxOK() {
    if (GameObject* dialog = GameObject::FindByPath("DialogLogin"))
        if (auto* d = dialog->GetComponent<UI_DialogLogin>()) d->Enable();
}
