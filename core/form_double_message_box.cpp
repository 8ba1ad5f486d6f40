/*
 * Asks a question whose yes leads to a second box. OK hides the question and opens the
 * confirmation with ConfirmOK and ConfirmNO as its handlers; these pass the final answer on
 * through OnOK or OnNO and then close the confirmation. A no to the first question is reported at
 * once.
 */
#include "core/form_double_message_box.h"

#include "core/form_confirmation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/toolkit/sprite.h"
#include "platform/toolkit/text_mesh.h"

void KOTRIL_FormDoubleMessageBox::Awake() {
    _background = GetGameObject()->Find("Background");
}

// Layers the parts from the skin upwards: with p = 10 the skin is at 10, the caption at 11, text
// and buttons at 12, button captions at 13 and the avatar at 14.
void KOTRIL_FormDoubleMessageBox::Priority(int p) {
    if (_skin) _skin->sortingOrder = p;
    if (_caption) _caption->sortingOrder = p + 1;
    if (_text) _text->sortingOrder = p + 2;
    if (_buttonYes) _buttonYes->sortingOrder = p + 2;
    if (_buttonNo) _buttonNo->sortingOrder = p + 2;
    if (_buttonYesText) _buttonYesText->sortingOrder = p + 3;
    if (_buttonNoText) _buttonNoText->sortingOrder = p + 3;
    if (_avatar) _avatar->sortingOrder = p + 4;
}

void KOTRIL_FormDoubleMessageBox::setCaption(const std::string& text) {
    if (_caption) _caption->SetText(text);
}

void KOTRIL_FormDoubleMessageBox::setText(const std::string& text) {
    if (_text) _text->SetText(text);
}

void KOTRIL_FormDoubleMessageBox::OK() {
    // A second yes while the confirmation is open is the same question.
    if (_messageBox) return;
    // The question is only hidden, and neither answer to the confirmation shows it again.
    GetGameObject()->SetActive(false);
    _messageBox = KOTRIL_FormConfirmation::Open(_confirmation, this, &KOTRIL_FormDoubleMessageBox::ConfirmOK,
                                                &KOTRIL_FormDoubleMessageBox::ConfirmNO);
}

void KOTRIL_FormDoubleMessageBox::CloseConfirmation() {
    // Must name the same owner and handlers as the Open call in OK, since they are what gets
    // removed. Close also resets _messageBox, which lets OK open a confirmation again.
    KOTRIL_FormConfirmation::Close(_messageBox, this, &KOTRIL_FormDoubleMessageBox::ConfirmOK,
                                   &KOTRIL_FormDoubleMessageBox::ConfirmNO);
}

void KOTRIL_FormDoubleMessageBox::ConfirmOK() {
    OnOK.Raise();
    CloseConfirmation();
    Log::Info("KOTRIL_FormDoubleMessageBox: OK");
}

void KOTRIL_FormDoubleMessageBox::ConfirmNO() {
    OnNO.Raise();
    CloseConfirmation();
    Log::Info("KOTRIL_FormDoubleMessageBox: NO");
}

void KOTRIL_FormDoubleMessageBox::NO() {
    OnNO.Raise();
    Log::Info("KOTRIL_FormDoubleMessageBox: NO");
}

void KOTRIL_FormDoubleMessageBox::DisableBackground() {
    // Covers a call made before Awake has run, when the reference is still empty.
    if (!_background) _background = GetGameObject()->Find("Background");
    if (_background) _background->SetActive(false);
}

void KOTRIL_FormDoubleMessageBox::DisableAvatar() {
    if (_avatar) _avatar->GetGameObject()->SetActive(false);
}
