/*
 * Asks the sale question in two steps: a yes hides the dialog and opens a confirmation, and only a
 * yes there raises OnOK, while a no at either step raises OnNO. The open confirmation is kept in
 * _messageBox, which blocks a second one and is closed after the answer or with the dialog.
 */
#include "deck/form_sell_message_box.h"

#include "cards/card_black_entity.h"
#include "cards/card_entity.h"
#include "cards/card_special_entity.h"
#include "core/form_confirmation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

namespace {
template <class T>
void Order(const Ref<T>& part, int order) {
    // Unset parts are skipped, so a partly wired dialog can be ordered too.
    if (part) part->sortingOrder = order;
}
}  // namespace

void KOTRIL_FormSellMessageBox::Awake() {
    _background = GetGameObject()->Find("Background");
}

// The confirmation lives beside the dialog, not under it: it must not outlive its question.
void KOTRIL_FormSellMessageBox::OnDestroy() {
    CloseMessageBox();
}

// Uses orders p to p + 4; anything meant to lie above starts at p + 5.
void KOTRIL_FormSellMessageBox::Priority(int p) {
    Order(_skin, p);
    Order(_caption, p + 1);
    Order(_text, p + 2);
    Order(_value, p + 2);
    Order(_icon, p + 2);
    Order(_buttonYes, p + 2);
    Order(_buttonNo, p + 2);
    Order(_buttonYesText, p + 3);
    Order(_buttonNoText, p + 3);
    Order(_avatar, p + 4);
}

void KOTRIL_FormSellMessageBox::setValue(const std::string& value) {
    if (_value) _value->SetText(value);
}

void KOTRIL_FormSellMessageBox::OK() {
    // A second yes while the confirmation is open is the same question.
    if (_messageBox) return;
    GetGameObject()->SetActive(false);
    _messageBox = KOTRIL_FormConfirmation::Open(_templatesMessageBox, this,
                                                &KOTRIL_FormSellMessageBox::HandleMessageBox_OnOK,
                                                &KOTRIL_FormSellMessageBox::HandleMessageBox_OnNO);
}

void KOTRIL_FormSellMessageBox::NO() {
    OnNO.Raise();
    Log::Info("KOTRIL_FormDoubleMessageBox: NO");
}

void KOTRIL_FormSellMessageBox::CloseMessageBox() {
    // Names the same two handlers that OK passed to Open, so the pairs must stay matched.
    KOTRIL_FormConfirmation::Close(_messageBox, this, &KOTRIL_FormSellMessageBox::HandleMessageBox_OnOK,
                                   &KOTRIL_FormSellMessageBox::HandleMessageBox_OnNO);
}

void KOTRIL_FormSellMessageBox::HandleMessageBox_OnOK() {
    // Raised before closing: _messageBox is still set, so a listener calling OK opens nothing new.
    OnOK.Raise();
    CloseMessageBox();
    Log::Info("KOTRIL_FormDoubleMessageBox: OK");
}

void KOTRIL_FormSellMessageBox::HandleMessageBox_OnNO() {
    OnNO.Raise();
    CloseMessageBox();
    Log::Info("KOTRIL_FormDoubleMessageBox: NO");
}

void KOTRIL_FormSellMessageBox::DisableBackground() {
    // Looked up again in case Awake has not run yet.
    if (!_background) _background = GetGameObject()->Find("Background");
    if (_background) _background->SetActive(false);
}

void KOTRIL_FormSellMessageBox::DisableAvatar() {
    if (_avatar) _avatar->GetGameObject()->SetActive(false);
}
