#include "core/screen_templates.h"

#include "core/attendere.h"
#include "core/form_double_message_box.h"
#include "core/form_message_box.h"
#include "core/game_loading.h"
#include "core/gui.h"
#include "core/tutorial.h"
#include "foundation/texts.h"
#include "foundation/tween_move.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/progress_bar.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"
#include "shop/purchaser.h"

namespace {

Sprite* AddSprite(GameObject* g, const std::string& name, Vector2 size, Vector3 at) {
    g->transform.localPosition = at;
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->sortingLayerName = "FormMessageBox";
    return s;
}

TextMesh* AddText(GameObject* parent, const std::string& name, Vector3 at, float size,
                  std::string text = "") {
    auto* g = GameObject::Create(name, parent);
    g->transform.localPosition = at;
    auto* t = g->AddComponent<TextMesh>();
    t->characterSize = size;
    t->text = std::move(text);
    t->sortingLayerName = "FormMessageBox";
    return t;
}

// A button: picture, collider, touch item and a label child named "Text".
template <class Box>
Sprite* Button(GameObject* parent, const std::string& name, Vector3 at, const std::string& label, Box* box,
               void (Box::*handler)(), TextMesh** labelOut) {
    auto* g = GameObject::Create(name, parent);
    Sprite* s = AddSprite(g, "Button" + name, {2.2f, 0.8f}, at);
    g->AddComponent<BoxCollider>()->size = {2.2f, 0.8f, 0};
    g->AddComponent<TouchItem>()->OnClick.Add(box, handler);
    *labelOut = AddText(g, "Text", {0, 0, -0.1f}, 0.3f, label);
    (*labelOut)->color = Color::Black();
    return s;
}

GameObject* Backdrop(GameObject* parent) {
    auto* g = GameObject::Create("Background", parent);
    auto* s = AddSprite(g, "Background", {40, 20}, {0, 0, 1});
    s->color = {0, 0, 0, 0.6f};
    s->showLabel = false;
    g->AddComponent<BoxCollider>()->size = {40, 20, 0};  // swallows touches meant for the screen below
    g->AddComponent<TouchItem>();
    return g;
}

}  // namespace

namespace ScreenTemplates {

using B = KOTRIL_FormMessageBox;

Template MessageBox() {
    return Template("FormMessageBox", [](GameObject* parent) {
        auto* root = GameObject::Create("MessageBox", parent);
        auto* box = root->AddComponent<KOTRIL_FormMessageBox>();
        Backdrop(root);
        box->_skin = AddSprite(GameObject::Create("skin", root), "MessageBox", {8, 5}, {0, 0, 0});
        box->_skin->showLabel = false;
        box->_caption = AddText(root, "Caption", {0, 1.8f, -0.1f}, 0.4f, "QV VADE VUVOVU");
        box->_text = AddText(root, "Text", {0, 0.5f, -0.1f}, 0.3f);
        box->_text->maxWidth = 6;
        TextMesh* label = nullptr;
        box->_button =
            Button(root, "OK", {-1.4f, -1.6f, -0.1f}, Util_Texts::getText(B::kTextOK), box, &B::OK, &label);
        box->_buttonText = label;
        box->_buttonNo =
            Button(root, "NO", {1.4f, -1.6f, -0.1f}, Util_Texts::getText(B::kTextNo), box, &B::NO, &label);
        box->_buttonNoText = label;
        box->_buttonEsciGfx = Button(root, "Esci", {0, -1.6f, -0.1f}, Util_Texts::getText(B::kTextExit), box,
                                     &B::CHIUDI, &label);
        box->_buttonEsciText = label;
        box->_buttonEsci = box->_buttonEsciGfx->GetGameObject();
        box->_buttonEsci->SetActive(false);
        Button(root, "Chiudi", {3.6f, 2.2f, -0.1f}, "X", box, &KOTRIL_FormMessageBox::CHIUDI, &label);
        box->_buttonChiudi = root->Find("Chiudi");
        box->_buttonChiudi->SetActive(false);
        box->_avatar =
            AddSprite(GameObject::Create("Avatar", root), "Avatar", {1.5f, 1.5f}, {-3, 0.5f, -0.1f});
        box->notifica = GameObject::Create("notifica", root);
        box->notifica->SetActive(false);
        box->Priority(0);
        return root;
    });
}

Template DoubleMessageBox() {
    return Template("FormDoubleMessageBox", [](GameObject* parent) {
        auto* root = GameObject::Create("DoubleMessageBox", parent);
        Backdrop(root);
        auto* box = root->AddComponent<KOTRIL_FormDoubleMessageBox>();
        box->_skin = AddSprite(GameObject::Create("skin", root), "MessageBox", {8, 5}, {0, 0, 0});
        box->_skin->showLabel = false;
        box->_caption = AddText(root, "Caption", {0, 1.8f, -0.1f}, 0.4f, "QV VADE VUVOVU");
        box->_text = AddText(root, "Text", {0, 0.5f, -0.1f}, 0.3f);
        TextMesh* label = nullptr;
        box->_buttonYes = Button(root, "OK", {-1.4f, -1.6f, -0.1f}, Util_Texts::getText(B::kTextYes), box,
                                 &KOTRIL_FormDoubleMessageBox::OK, &label);
        box->_buttonYesText = label;
        box->_buttonNo = Button(root, "NO", {1.4f, -1.6f, -0.1f}, Util_Texts::getText(B::kTextNo), box,
                                &KOTRIL_FormDoubleMessageBox::NO, &label);
        box->_buttonNoText = label;
        box->_avatar =
            AddSprite(GameObject::Create("Avatar", root), "Avatar", {1.5f, 1.5f}, {-3, 0.5f, -0.1f});
        box->_confirmation = MessageBox();
        box->Priority(10);
        return root;
    });
}

Template Tutorial() {
    return Template("Tutorial", [](GameObject* parent) {
        auto* root = GameObject::Create("Tutorial", parent);
        auto* skin = GameObject::Create("skin", root);
        AddSprite(GameObject::Create("Figure", skin), "TutorialFigure", {2, 3}, {-4, -1, 0});
        auto* content = GameObject::Create("Content", skin);
        AddSprite(content, "Bubble", {7, 2.5f}, {1, 1, 0})->showLabel = false;
        AddText(content, "Text", {0, 0, -0.1f}, 0.3f)->maxWidth = 6.5f;
        AddSprite(GameObject::Create("Hand", skin), "Hand", {0.8f, 0.8f}, {4, 0, -0.2f});
        Backdrop(root);
        root->AddComponent<KOTRIL_Tutorial>();
        return root;
    });
}

Template CoinStore() {
    return Template("CoinStore", [](GameObject* parent) {
        auto* root = GameObject::Create("CoinStore", parent);
        Backdrop(root);
        AddSprite(GameObject::Create("skin", root), "CoinStore", {8, 5}, {0, 0, 0});
        auto* store = root->AddComponent<KOTRIL_Purchaser>();
        TextMesh* label = nullptr;
        Button(root, "Close", {0, -1.8f, -0.1f}, "X", store, &KOTRIL_Purchaser::Close, &label);
        root->SetActive(false);
        return root;
    });
}

Template CoinCounter() {
    return Template("Gui", [](GameObject* parent) {
        auto* root = GameObject::Create("Gui", parent);
        root->transform.localPosition = {5, 4.3f, 0};
        auto* icon = GameObject::Create("Icon", root);
        AddSprite(icon, "Coin", {0.6f, 0.6f}, {-1.2f, 0, 0});
        auto* bob = icon->AddComponent<Util_TweenMoveY>();
        bob->_loop = true;
        bob->Play({{0, 0.1f, 0.25f, 0, false}, {0.1f, 0, 0.25f, 0, false}});
        bob->SetEnabled(false);
        auto* coins = AddText(root, "COINS", {0, 0, 0}, 0.35f, "0");
        auto* plus = GameObject::Create("+", coins->GetGameObject());
        auto* gui = root->AddComponent<KOTRIL_Gui>();
        TextMesh* label = nullptr;
        Button(plus, "Plus", {1.2f, 0, 0}, "+", gui, &KOTRIL_Gui::OpenIAP, &label);
        gui->_icon = icon;
        gui->_iapWindow = Instantiate(CoinStore(), root);
        return root;
    });
}

Template GameLoading() {
    return Template("GameLoading", [](GameObject* parent) {
        auto* root = GameObject::Create("GameLoading", parent);
        auto* loading = root->AddComponent<KOTRIL_GameLoading>();
        loading->_background =
            AddSprite(GameObject::Create("Background", root), "Background", {40, 20}, {0, 0, 1});
        loading->_background->color = Color::Black();
        loading->_background->showLabel = false;
        loading->_backgroundLeft =
            AddSprite(GameObject::Create("Left", root), "LoadingLeft", {9, 10}, {-4.5f, 0, 0});
        loading->_backgroundRight =
            AddSprite(GameObject::Create("Right", root), "LoadingRight", {9, 10}, {4.5f, 0, 0});
        auto* barObject = GameObject::Create("Bar", root);
        loading->_barSkin = AddSprite(barObject, "BarSkin", {6, 0.5f}, {0, -3, -0.1f});
        auto* fill = GameObject::Create("Fill", barObject);
        loading->_bar = AddSprite(fill, "BarFill", {6, 0.4f}, {0, 0, -0.1f});
        auto* bar = barObject->AddComponent<ProgressBar>();
        bar->clippedFill = loading->_bar;
        loading->_progressBar = bar;
        loading->_text = AddText(root, "Text", {0, -2.2f, -0.1f}, 0.35f);
        return root;
    });
}

Template WaitLabel() {
    return Template("Attendere", [](GameObject* parent) {
        auto* root = GameObject::Create("Attendere", parent);
        auto* label = root->AddComponent<KOTRIL_Attendere>();
        label->_text = root->AddComponent<TextMesh>();
        return root;
    });
}

void Register() {
    for (Template t : {MessageBox(), DoubleMessageBox(), Tutorial(), CoinCounter(), CoinStore(),
                       GameLoading(), WaitLabel()})
        Template::Register(std::move(t));
}

}  // namespace ScreenTemplates
