/*
 * Fills, stacks and answers the social prompts. OK and NO each raise their event once and then
 * destroy the box, so handlers need not close it themselves. Parts missing from a template are
 * skipped.
 */
#include "core/form_message_box_facebook.h"

#include "platform/engine/game_object.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

// The stack runs from the skin at p to the avatar at p + 4, with the button's caption one above
// the button.
void KOTRIL_FormMessageBoxSocial::Priority(int p) {
    if (_skin) _skin->sortingOrder = p;
    if (_caption) _caption->sortingOrder = p + 1;
    if (_text) _text->sortingOrder = p + 2;
    if (_button) _button->sortingOrder = p + 2;
    if (_buttonText) _buttonText->sortingOrder = p + 3;
    if (_avatar) _avatar->sortingOrder = p + 4;
}

void KOTRIL_FormMessageBoxSocial::setCaption(const std::string& text) {
    if (_caption) _caption->SetText(text);
}

void KOTRIL_FormMessageBoxSocial::setText(const std::string& text) {
    if (_text) _text->SetText(text);
}

void KOTRIL_FormMessageBoxSocial::DisableBackground() {
    if (GameObject* background = GetGameObject()->Find("Background")) background->SetActive(false);
}

void KOTRIL_FormMessageBoxSocial::DisableAvatar() {
    if (_avatar) _avatar->GetGameObject()->SetActive(false);
}

void KOTRIL_FormMessageBoxSocial::OK() {
    // The flag is shared with NO, so only the first of the two answers counts.
    if (_pressed) return;
    _pressed = true;
    GameObject* box = GetGameObject();
    OnOK.Raise();
    Object::Destroy(box);
}

void KOTRIL_FormMessageBoxSocial::NO() {
    if (_pressed) return;
    _pressed = true;
    GameObject* box = GetGameObject();
    OnNO.Raise();
    Object::Destroy(box);
}
