/*
 * Fills the balloon's labels from a shared record and passes that record to listeners on a press;
 * a null record leaves the old texts standing.
 */
#include "accounts/avatar_baloon.h"

#include "platform/toolkit/text_mesh.h"
#include "platform/toolkit/touch_item.h"

void KOTRIL_AvatarBaloon::SetData(std::shared_ptr<KOTRIL_ServerProtocol::AVATAR> data) {
    _data = std::move(data);
    if (!_data) return;
    if (_exp) _exp->SetText(std::to_string(_data->_exp));
    if (_name) _name->SetText(_data->_name);
}

void KOTRIL_AvatarBaloon::Disable() {
    if (_button) _button->SetEnabled(false);
}

void KOTRIL_AvatarBaloon::OnPressed() {
    if (!OnPressedChallenge.Empty()) OnPressedChallenge.Raise(_data);
}
