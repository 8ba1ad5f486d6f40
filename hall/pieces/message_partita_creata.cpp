/*
 * Builds the challenge-sent message in code: a dark veil, a box, a text and an OK button under one
 * root. A press travels from the button's TouchItem to OnPressedOn, which raises OnOK for whoever
 * listens. The parts share one sorting layer, and their orders, 60 to 63, stack them from the veil
 * up to the button's label.
 */
#include "hall/pieces/message_partita_creata.h"

#include "core/form_message_box.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

namespace {
constexpr int kTextSent = 27405;  // "Challenge sent!"
}  // namespace

void KOTRIL_MessagePartitaCreata::Awake() {
    // Screens ask for it by tag to know that the message is up.
    GetGameObject()->SetTag("MessageBoxPartitaCreata");
}

void KOTRIL_MessagePartitaCreata::OnPressedOn() {
    OnOK.Raise();
}

// The builder attaches the component to the root first, because the text reference and the
// button's handler below both need it.
Template KOTRIL_MessagePartitaCreata::DefaultTemplate() {
    return Template("MessagePartitaCreata", [](GameObject* parent) {
        auto* root = GameObject::Create("MessagePartitaCreata", parent);
        auto* message = root->AddComponent<KOTRIL_MessagePartitaCreata>();
        auto* back = GameObject::Create("Background", root);
        auto* veil = back->AddComponent<Sprite>();
        veil->SetSprite("ui", "Background");
        veil->size = {40, 20};
        // Black at 60 percent opacity, so the screen behind stays visible but dimmed.
        veil->color = {0, 0, 0, 0.6f};
        veil->showLabel = false;
        veil->sortingLayerName = "FormMessageBox";
        veil->sortingOrder = 60;
        // As large as the veil, so that a press on it finds a collider. KOTRIL_Scroll drops a
        // press that hits one, so the veil also keeps such a press from starting a drag.
        back->AddComponent<BoxCollider>()->size = {40, 20, 0};
        back->AddComponent<TouchItem>();
        auto* skin = GameObject::Create("skin", root)->AddComponent<Sprite>();
        skin->SetSprite("ui", "MessageBox");
        skin->size = {8, 5};
        skin->showLabel = false;
        skin->sortingLayerName = "FormMessageBox";
        // One above the veil and one below the text and the button, which both use 62; equal
        // orders would leave the stacking open.
        skin->sortingOrder = 61;
        auto* text = GameObject::Create("Text", root);
        text->transform.SetLocalPosition({0, 0.6f, -0.1f});
        // Kept in _text so that the message's wording can be changed after it is built.
        message->_text = text->AddComponent<TextMesh>();
        message->_text->text = Util_Texts::getText(kTextSent);
        message->_text->characterSize = 0.32f;
        // Wraps at 6.5, which is 1.5 less than the box's width of 8, to keep a long translation
        // inside it.
        message->_text->maxWidth = 6.5f;
        message->_text->sortingLayerName = "FormMessageBox";
        message->_text->sortingOrder = 62;
        // The name "OK" is part of the path by which the button is found, so renaming it breaks
        // such lookups.
        auto* ok = GameObject::Create("OK", root);
        ok->transform.SetLocalPosition({0, -1.5f, -0.1f});
        auto* button = ok->AddComponent<Sprite>();
        button->SetSprite("ui", "ButtonOK");
        button->size = {2.2f, 0.8f};
        button->sortingLayerName = "FormMessageBox";
        button->sortingOrder = 62;
        // A child of the button with no offset of its own, so it follows the button when that is
        // moved.
        auto* label = GameObject::Create("Text", ok)->AddComponent<TextMesh>();
        label->text = Util_Texts::getText(KOTRIL_FormMessageBox::kTextOK);
        label->characterSize = 0.3f;
        label->color = Color::Black();
        label->sortingLayerName = "FormMessageBox";
        label->sortingOrder = 63;
        // Matches the sprite's size of 2.2 by 0.8; change both together, or the touch area and the
        // picture no longer agree.
        ok->AddComponent<BoxCollider>()->size = {2.2f, 0.8f, 0};
        ok->AddComponent<TouchItem>()->OnClick.Add(message, &KOTRIL_MessagePartitaCreata::OnPressedOn);
        return root;
    });
}
