/*
 * Defines in code the shared windows and overlays: message boxes, tutorial, coin store, coin
 * counter, loading screen and wait label. Each public function except SideBySide and Register
 * returns a Template whose builder creates the object tree, hands the parts to the controlling
 * component and binds the buttons to its methods. The helpers put their parts on one sorting layer
 * and separate them by z, where smaller is nearer. The coin counter carries its own coin store,
 * and a purchase there runs through CreditBag back to the counter. Register makes the templates
 * known to the template registry.
 */
#include "core/screen_templates.h"

#include "core/attendere.h"
#include "core/box_text_layout.h"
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
#include "shop/pieces/add_coins_popup.h"
#include "shop/pieces/bazar_user_monay.h"
#include "shop/pieces/purchaser.h"

namespace {

// Moves g itself as well as adding the sprite, so the position given here replaces an earlier one.
// No sorting order is set: the builders use z, for instance 1 for a backdrop and -0.1 for a
// caption.
Sprite* AddSprite(GameObject* g, const std::string& name, Vector2 size, Vector3 at) {
    g->transform.SetLocalPosition(at);
    auto* s = g->AddComponent<Sprite>();
    s->SetSprite("ui", name);
    s->size = size;
    s->sortingLayerName = "FormMessageBox";
    return s;
}

TextMesh* AddText(GameObject* parent, const std::string& name, Vector3 at, float size,
                  std::string text = "") {
    auto* g = GameObject::Create(name, parent);
    g->transform.SetLocalPosition(at);
    auto* t = g->AddComponent<TextMesh>();
    t->characterSize = size;
    t->text = std::move(text);
    t->sortingLayerName = "FormMessageBox";
    return t;
}

// A button: picture, collider, touch item and a label child named "Text".
template <class Box>
Sprite* Button(GameObject* parent, const std::string& name, Vector3 at, const std::string& label, Box* box,
               void (Box::*handler)(), TextMesh** labelOut, Vector2 size = {2.2f, 0.8f}) {
    // The object gets the bare name and only its picture the "Button" prefix; MessageBox relies on
    // this when it finds "Chiudi" by name.
    auto* g = GameObject::Create(name, parent);
    Sprite* s = AddSprite(g, "Button" + name, size, at);
    g->AddComponent<BoxCollider>()->size = {size.x, size.y, 0};
    g->AddComponent<TouchItem>()->OnClick.Add(box, handler);
    *labelOut = AddText(g, "Text", {0, 0, -0.1f}, 0.3f, label);
    (*labelOut)->color = Color::Black();
    // A long caption takes two lines inside its button rather than running out of it.
    (*labelOut)->maxWidth = size.x - 0.2f;
    // The caption's wrapping width was taken from the size passed in: 2.2 gives 2.0. A caller that
    // resizes the sprite afterwards has to adjust the collider and the caption itself.
    return s;
}

// The speaker's portrait, at the left of the box's frame.
Sprite* Portrait(GameObject* root) {
    return AddSprite(GameObject::Create("Avatar", root), "Avatar", {1.5f, 1.5f}, {-3, 0.5f, -0.1f});
}

GameObject* Backdrop(GameObject* parent) {
    auto* g = GameObject::Create("Background", parent);
    auto* s = AddSprite(g, "Background", {40, 20}, {0, 0, 1});
    s->color = {0, 0, 0, 0.6f};
    s->showLabel = false;
    g->AddComponent<BoxCollider>()->size = {40, 20, 0};  // swallows touches meant for the screen below
    // Has no handler: a touch that lands here is taken and nothing happens. The backdrop lies at z
    // 1, behind the box's own buttons, so that they are hit first.
    g->AddComponent<TouchItem>();
    return g;
}

}  // namespace

namespace ScreenTemplates {

using B = KOTRIL_FormMessageBox;

// The layout goes on the root and keeps Refs to parts that must already exist. Either list may be
// empty; the boxes here pass just the portrait, on the left.
BoxTextLayout* SideBySide(GameObject* root, Sprite& frame, TextMesh& text,
                          const std::vector<GameObject*>& left, const std::vector<GameObject*>& right) {
    auto* layout = root->AddComponent<BoxTextLayout>();
    layout->frame = Ref<Sprite>(&frame);
    layout->text = Ref<TextMesh>(&text);
    for (GameObject* g : left) layout->left.emplace_back(g);
    for (GameObject* g : right) layout->right.emplace_back(g);
    return layout;
}

Template MessageBox() {
    // The builder runs anew for each box, so the captions are looked up in the text table when a
    // box is made, not when the template is.
    return Template("FormMessageBox", [](GameObject* parent) {
        auto* root = GameObject::Create("MessageBox", parent);
        // Added before the parts because the buttons below bind their clicks to this component.
        auto* box = root->AddComponent<KOTRIL_FormMessageBox>();
        Backdrop(root);
        box->_skin = AddSprite(GameObject::Create("skin", root), "MessageBox", {8, 5}, {0, 0, 0});
        box->_skin->showLabel = false;
        box->_caption = AddText(root, "Caption", {0, 1.8f, -0.1f}, 0.4f, "QV VADE VUVOVU");
        box->_text = AddText(root, "Text", {0, 0.5f, -0.1f}, 0.3f);
        box->_text->maxWidth = 6;
        // Every Button call overwrites this pointer, so it has to be stored in its field before
        // the next button is made.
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
        // The exit button starts hidden because it shares its row with the other two: it spans x
        // -1.1 to 1.1, while OK covers -2.5 to -0.3 and NO 0.3 to 2.5.
        box->_buttonEsci->SetActive(false);
        // A small X in the frame's top right corner, clear of the caption.
        Button(root, "Chiudi", {3.45f, 2.0f, -0.1f}, "X", box, &KOTRIL_FormMessageBox::CHIUDI, &label,
               {0.7f, 0.7f});
        box->_buttonChiudi = root->Find("Chiudi");
        // The X calls CHIUDI just as the exit button does, and is hidden at first as well.
        box->_buttonChiudi->SetActive(false);
        box->_avatar = Portrait(root);
        box->notifica = GameObject::Create("notifica", root);
        box->notifica->SetActive(false);
        SideBySide(root, *box->_skin, *box->_text, {box->_avatar->GetGameObject()});
        box->Priority(0);
        return root;
    });
}

Template NoticeBox() {
    const Template shared = MessageBox();
    return Template("FormNoticeBox", [shared](GameObject* parent) {
        // Runs the message box's builder directly, so the object is an ordinary message box that
        // is adjusted before the caller receives it. Later changes to MessageBox therefore reach
        // notices too.
        GameObject* g = shared.GetBuilder()(parent);
        auto* box = g->GetComponent<KOTRIL_FormMessageBox>();
        // A notice has one answer: a "No" nobody listens to would leave the screen under it waiting.
        box->HideNO();
        box->DisableAvatar();
        return g;
    });
}

Template DoubleMessageBox() {
    return Template("FormDoubleMessageBox", [](GameObject* parent) {
        auto* root = GameObject::Create("DoubleMessageBox", parent);
        Backdrop(root);
        // The component differs from the plain box's, but the captions come from the same text
        // numbers of KOTRIL_FormMessageBox. There is no exit button or X here.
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
        box->_avatar = Portrait(root);
        SideBySide(root, *box->_skin, *box->_text, {box->_avatar->GetGameObject()});
        // Stores a template, not a box: the confirmation is built only when it is instantiated.
        box->_confirmation = MessageBox();
        box->Priority(10);
        return root;
    });
}

Template Tutorial() {
    return Template("Tutorial", [](GameObject* parent) {
        auto* root = GameObject::Create("Tutorial", parent);
        // Figure, bubble and hand hang under "skin", while the backdrop hangs under the root, so
        // the two groups can be shown or moved separately.
        auto* skin = GameObject::Create("skin", root);
        AddSprite(GameObject::Create("Figure", skin), "TutorialFigure", {2, 3}, {-4, -1, 0});
        auto* content = GameObject::Create("Content", skin);
        AddSprite(content, "Bubble", {7, 2.5f}, {1, 1, 0})->showLabel = false;
        AddText(content, "Text", {0, 0, -0.1f}, 0.3f)->maxWidth = 6.5f;
        AddSprite(GameObject::Create("Hand", skin), "Hand", {0.8f, 0.8f}, {4, 0, -0.2f});
        Backdrop(root);
        // Added once the whole tree exists. Unlike the boxes, the component is handed none of its
        // parts here.
        root->AddComponent<KOTRIL_Tutorial>();
        return root;
    });
}

namespace {
// A bag's coins, which the store's listener has credited: its popup rises under the scene's coin counter
// and counts it up.
void CreditBag(int config) {
    // Without a counter in the scene the popup is created with no parent, and the position below
    // then counts from the scene's origin.
    KOTRIL_Gui* gui = KOTRIL_Gui::Instance();
    GameObject* popupObject =
        Instantiate(KOTRIL_AddCoinsPopup::PopupTemplate(), gui ? gui->GetGameObject() : nullptr);
    if (!popupObject) return;
    popupObject->transform.SetLocalPosition({0, -1.5f, -1});
    auto* popup = popupObject->GetComponent<KOTRIL_AddCoinsPopup>();
    // Set before Play, so that the popup shows the amount without paying it a second time.
    popup->_alreadyCredited = true;
    // The amount is optional; when this configuration yields none, the popup is not played.
    if (auto amount = KOTRIL_AddCoinsPopup::AutoPlayAmount(config, 0)) popup->Play(*amount);
    // In the shop the bought coins can be spent at once: its balance is read again after the credit.
    popup->OnFinished.AddListener([] {
        // Looked up again instead of captured, since the counter may be gone by the time the popup
        // finishes. The balances are refreshed from the AfterAdds callback, and every one in the
        // scene is covered.
        KOTRIL_Gui* counter = KOTRIL_Gui::Instance();
        if (!counter) return;
        counter->AfterAdds([] {
            for (auto* balance : GameObject::FindObjectsOfType<KOTRIL_BazarUserMonay>()) balance->Refresh();
        });
    });
}
}  // namespace

Template CoinStore() {
    return Template("CoinStore", [](GameObject* parent) {
        auto* root = GameObject::Create("CoinStore", parent);
        // Brings the window two units nearer, in front of the screen it opens over.
        root->transform.SetLocalPosition({0, 0, -2});
        Backdrop(root);
        AddSprite(GameObject::Create("skin", root), "MessageBox", {9.4f, 5.4f}, {0, 0, 0})->showLabel = false;
        auto* store = root->AddComponent<KOTRIL_Purchaser>();
        using P = KOTRIL_Purchaser;
        AddText(root, "Caption", {0, 2.15f, -0.1f}, 0.4f, Util_Texts::getText(2220));
        // The index i ties everything about a bag together: the handler here, the description,
        // amount and price fields, and the purchase events further down. A bag added or moved must
        // change in all of these places.
        void (P::*buy[4])() = {&P::BuyBagSmall, &P::BuyBagMedium, &P::BuyBagBig, &P::BuyBagHeavy};
        TextMesh* label = nullptr;
        for (int i = 0; i < 4; ++i) {
            auto* bag = GameObject::Create("Bag" + std::to_string(i), root);
            // Four columns 2.2 apart and centred on the window: x is -3.3, -1.1, 1.1 and 3.3.
            bag->transform.SetLocalPosition({-3.3f + 2.2f * static_cast<float>(i), 0, -0.1f});
            AddSprite(GameObject::Create("Coins", bag), "CoinBag", {1.1f, 1.1f}, {0, 0.3f, 0})->showLabel =
                false;
            store->_descriptions[i] = AddText(bag, "Title", {0, 1.25f, 0}, 0.2f);
            store->_descriptions[i]->maxWidth = 2.0f;
            store->_coins[i] = AddText(bag, "Amount", {0, -0.45f, -0.1f}, 0.3f, "-");
            Sprite* button =
                Button(bag, "Buy", {0, -1.15f, 0}, Util_Texts::getText(2222), store, buy[i], &label);
            // At the default width of 2.2 neighbouring buttons would touch; 1.7 leaves a gap of
            // 0.5. The collider is set to the same size, since it does not follow the sprite.
            button->size = {1.7f, 0.6f};
            button->GetGameObject()->GetComponent<BoxCollider>()->size = {1.7f, 0.6f, 0};
            // Raised and made smaller so that the price fits under the caption on the same button.
            label->GetTransform().SetLocalPosition({0, 0.1f, -0.1f});
            label->characterSize = 0.22f;
            store->_prices[i] = AddText(button->GetGameObject(), "Price", {0, -0.14f, -0.1f}, 0.2f);
            store->_prices[i]->color = Color::Black();
        }
        Button(root, "Close", {0, -2.05f, -0.1f}, Util_Texts::getText(2218), store, &P::Close, &label);
        auto* working = GameObject::Create("Working", root);
        // Covers the whole window from z -0.3, in front of the buttons at -0.1. AddSprite moves
        // the "Working" object itself, so the text inside it ends up at -0.4. The veil has no
        // collider and is purely visual.
        Sprite* veil = AddSprite(working, "Working", {9.4f, 5.4f}, {0, 0, -0.3f});
        veil->color = {0, 0, 0, 0.55f};
        veil->showLabel = false;
        AddText(working, "Text", {0, 0, -0.1f}, 0.4f, Util_Texts::getText(2221));
        store->_skinWorking = working;
        auto* video = GameObject::Create("Video", root);
        // The video group starts hidden; its On and Off objects are handed to the store all the
        // same.
        video->SetActive(false);
        store->_buttonVideoOn = GameObject::Create("On", video);
        store->_buttonVideoOff = GameObject::Create("Off", video);
        store->_timerButtonVideo = AddText(store->_buttonVideoOff.Get(), "Timer", {0, 0, 0}, 0.2f, "-");
        store->_messageBoxTemplate = MessageBox();
        // Each bag pays through its own popup; the window takes buttons again once the store has answered.
        Ref<P> window(store);
        // Must list the bags in the same order as the buy handlers above, because the position
        // decides which popup is played.
        CallbackList* bags[4] = {&store->_PurchasedBagSmall, &store->_PurchasedBagMedium,
                                 &store->_PurchasedBagBig, &store->_PurchasedBagHeavy};
        for (int i = 0; i < 4; ++i)
            bags[i]->AddListener(
                [window, i] {
                    // Bags 0 to 3 use the popup configurations 10 to 13. The credit is shown
                    // first; the window is enabled afterwards, and only if it still exists, since
                    // the answer can arrive after the store is gone.
                    CreditBag(10 + i);
                    if (window) window->Enable();
                },
                root);
        store->_PurchasedFailed.AddListener(
            [window] {
                // A failed purchase shows no popup and just gives the buttons back.
                if (window) window->Enable();
            },
            root);
        // A failed start or a bag the store cannot sell is told in a box over the window, which then closes.
        store->_OnErrorPurchase.Add(root, store, [window](std::string error) {
            if (window) window->ErrorMessageBox(error);
        });
        // Built hidden, after all listeners are in place; whoever opens the store activates it.
        root->SetActive(false);
        return root;
    });
}

Template CoinCounter() {
    return Template("Gui", [](GameObject* parent) {
        auto* root = GameObject::Create("Gui", parent);
        root->transform.SetLocalPosition({5, 4.3f, 0});
        auto* icon = GameObject::Create("Icon", root);
        AddSprite(icon, "Coin", {0.6f, 0.6f}, {-1.2f, 0, 0});
        auto* bob = icon->AddComponent<Util_TweenMoveY>();
        bob->_loop = true;
        // Up by 0.1 and back to 0, so the loop joins without a jump.
        bob->Play({{0, 0.1f, 0.25f, 0, false}, {0.1f, 0, 0.25f, 0, false}});
        // Switched off after Play has set the moves, so the coin rests until the tween is enabled.
        bob->SetEnabled(false);
        auto* coins = AddText(root, "COINS", {0, 0, 0}, 0.35f, "0");
        // A holder under the count, so the button moves along with the figures; the button itself
        // is a child named "Plus".
        auto* plus = GameObject::Create("+", coins->GetGameObject());
        auto* gui = root->AddComponent<KOTRIL_Gui>();
        TextMesh* label = nullptr;
        // A small square beside the count, clear of its figures.
        Sprite* plusPicture = Button(plus, "Plus", {1.2f, 0, 0}, "+", gui, &KOTRIL_Gui::OpenIAP, &label);
        // The default width of 2.2 around x 1.2 would reach from 0.1 to 2.3, over the figures. At
        // 0.7 it spans 0.85 to 1.55, and the collider is reduced with it.
        plusPicture->size = {0.7f, 0.7f};
        plusPicture->GetGameObject()->GetComponent<BoxCollider>()->size = {0.7f, 0.7f, 0};
        label->maxWidth = 0;  // one sign: nothing to wrap
        gui->_icon = icon;
        // Every counter builds its own store right away; it stays unseen because CoinStore leaves
        // its root inactive.
        gui->_iapWindow = Instantiate(CoinStore(), root);
        return root;
    });
}

Template GameLoading() {
    return Template("GameLoading", [](GameObject* parent) {
        auto* root = GameObject::Create("GameLoading", parent);
        // ScenePart::LoadingOverlay fetches this component from the root without checking, so it
        // has to stay on this object.
        auto* loading = root->AddComponent<KOTRIL_GameLoading>();
        loading->_background =
            AddSprite(GameObject::Create("Background", root), "Background", {40, 20}, {0, 0, 1});
        loading->_background->color = Color::Black();
        loading->_background->showLabel = false;
        // Each half is 9 wide and centred 4.5 from the middle, so the inner edges meet at x 0 and
        // together they cover -9 to 9.
        loading->_backgroundLeft =
            AddSprite(GameObject::Create("Left", root), "LoadingLeft", {9, 10}, {-4.5f, 0, 0});
        loading->_backgroundRight =
            AddSprite(GameObject::Create("Right", root), "LoadingRight", {9, 10}, {4.5f, 0, 0});
        auto* barObject = GameObject::Create("Bar", root);
        loading->_barSkin = AddSprite(barObject, "BarSkin", {6, 0.5f}, {0, -3, -0.1f});
        auto* fill = GameObject::Create("Fill", barObject);
        // The fill has its own object above the skin, as wide but a little lower, so the skin
        // shows as a rim. The progress bar sits on the skin's object and clips this sprite.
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
        // The text sits on the root itself and is created without AddText, so it keeps the default
        // size and sorting layer.
        label->_text = root->AddComponent<TextMesh>();
        return root;
    });
}

void Register() {
    // The elements of a braced list are const, so t is a copy that can then be moved. NoticeBox is
    // not in the list and is obtained by calling its function.
    for (Template t : {MessageBox(), DoubleMessageBox(), Tutorial(), CoinCounter(), CoinStore(),
                       GameLoading(), WaitLabel()})
        Template::Register(std::move(t));
}

}  // namespace ScreenTemplates
