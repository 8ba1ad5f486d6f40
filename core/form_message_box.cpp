/*
 * Runs the general message box: filling its texts, stacking its parts, choosing which buttons
 * show, and answering once. OK, NO and CHIUDI follow the same path: pass the Press gate, raise
 * their event, destroy the box. The parts are optional, so each is tested before use and one
 * template may leave out what another has. ShowError builds a ready box from the notice template.
 */
#include "core/form_message_box.h"

#include "core/screen_templates.h"
#include "foundation/texts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/web_page.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

KOTRIL_FormMessageBox* KOTRIL_FormMessageBox::ShowError(const std::string& text) {
    // It asks nothing: OK alone, which closes it.
    GameObject* root = Instantiate(ScreenTemplates::NoticeBox());
    auto* box = root ? root->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    // The caller gets null when the template makes no object or the object carries no message box.
    if (!box) return nullptr;
    box->setCaption(Util_Texts::getText(20017));
    box->setText(text);
    root->SetActive(true);
    return box;
}

namespace {
template <class T>
void Order(const Ref<T>& part, int order) {
    // A part the template lacks is passed over.
    if (part) part->sortingOrder = order;
}
}  // namespace

// A box takes the five orders p to p + 4, so one that must lie wholly above another needs a p at
// least 5 higher.
void KOTRIL_FormMessageBox::Priority(int p) {
    Order(_skin, p);
    Order(_caption, p + 1);
    Order(_text, p + 2);
    Order(_button, p + 2);
    Order(_buttonEsciGfx, p + 2);
    Order(_buttonNo, p + 2);
    Order(_buttonLink, p + 2);
    Order(_buttonText, p + 3);
    Order(_buttonEsciText, p + 3);
    Order(_buttonNoText, p + 3);
    Order(_buttonLinkText, p + 3);
    Order(_avatar, p + 4);
    // The close button lies on the frame's corner: over the skin, as the other buttons.
    if (GameObject* close = _buttonChiudi.Get()) {
        if (auto* picture = close->GetComponent<Sprite>()) picture->sortingOrder = p + 2;
        if (auto* label = close->GetComponentInChildren<TextMesh>(true)) label->sortingOrder = p + 3;
    }
}

void KOTRIL_FormMessageBox::setCaption(const std::string& text) {
    if (_caption) _caption->SetText(text);
}

void KOTRIL_FormMessageBox::setText(const std::string& text) {
    if (_text) _text->SetText(text);
}

void KOTRIL_FormMessageBox::SetTextButton(const std::string& text) {
    if (_buttonText) _buttonText->SetText(text);
}

bool KOTRIL_FormMessageBox::Press() {
    // One flag serves all three buttons, so a NO after an OK is ignored just like a second OK. It
    // is never cleared.
    if (_pressed) return false;
    _pressed = true;
    return true;
}

void KOTRIL_FormMessageBox::OK() {
    if (!Press()) return;
    // Fetched before the event, so that the destroy below does not have to ask this component
    // after the handlers have run.
    GameObject* box = GetGameObject();
    OnOK.Raise();
    Object::Destroy(box);
}

void KOTRIL_FormMessageBox::NO() {
    if (!Press()) return;
    GameObject* box = GetGameObject();
    OnNO.Raise();
    Object::Destroy(box);
}

void KOTRIL_FormMessageBox::CHIUDI() {
    if (!Press()) return;
    GameObject* box = GetGameObject();
    OnCHIUDI.Raise();
    Object::Destroy(box);
}

void KOTRIL_FormMessageBox::OpenLink() {
    // Does not go through Press: the box stays open and can still be answered.
    WebPage::Open(_link);
}

// Swaps both answers for the exit button, which is a separate object and not one of the sprites
// hidden here.
void KOTRIL_FormMessageBox::DisableOK() {
    if (_button) _button->GetGameObject()->SetActive(false);
    if (_buttonNo) _buttonNo->GetGameObject()->SetActive(false);
    if (_buttonEsci) _buttonEsci->SetActive(true);
}

void KOTRIL_FormMessageBox::HideNO() {
    if (_buttonNo) _buttonNo->GetGameObject()->SetActive(false);
    if (!_button) return;
    Transform& ok = _button->GetGameObject()->transform;
    // Only x changes, to the parent's centre line; y and z keep the template's values.
    ok.SetLocalPosition({0, ok.LocalPosition().y, ok.LocalPosition().z});
}

void KOTRIL_FormMessageBox::DisableAvatar() {
    if (_avatar) _avatar->GetGameObject()->SetActive(false);
}

void KOTRIL_FormMessageBox::ChangeAvatar(const std::string& frame, float scale) {
    if (!_avatar) return;
    // Brings the avatar back if DisableAvatar had hidden it.
    _avatar->GetGameObject()->SetActive(true);
    _avatar->SetSprite(frame);
    _avatar->GetTransform().SetLocalScale({scale, scale, 1});
}

void KOTRIL_FormMessageBox::DisableBackground() {
    if (GameObject* background = GetGameObject()->Find("Background")) background->SetActive(false);
}
