/*
 * Puts the login dialog under the canvas and answers its two missing-field events with a message
 * box. The events are static members of the form class and can outlive this component, which is
 * why OnDestroy takes both handlers back. ShowError disables the dialog while the box is up, and
 * the box's OK leads to HandleOK, which enables it again.
 */
#include "accounts/test_login.h"

#include "accounts/form_login.h"
#include "core/form_message_box.h"
#include "platform/engine/game_object.h"

void TestLogin::Start() {
    GameObject* dialog = Instantiate(_dialogLoginTemplate, _canvas.Get());
    if (!dialog) return;
    dialog->transform.SetLocalPosition({0, 0, 0});
    _dialogLogin = Ref<KOTRIL_FormLogin>(dialog->GetComponent<KOTRIL_FormLogin>());
    KOTRIL_FormLogin::OnErrorLoginMissingUser.Add(this, &TestLogin::HandleMissingUser);
    KOTRIL_FormLogin::OnErrorLoginMissingPassword.Add(this, &TestLogin::HandleMissingPassword);
}

void TestLogin::OnDestroy() {
    KOTRIL_FormLogin::OnErrorLoginMissingUser.Remove(this, &TestLogin::HandleMissingUser);
    KOTRIL_FormLogin::OnErrorLoginMissingPassword.Remove(this, &TestLogin::HandleMissingPassword);
}

void TestLogin::HandleMissingUser() {
    ShowError("Missing User name");
}

void TestLogin::HandleMissingPassword() {
    ShowError("Missing password");
}

void TestLogin::ShowError(const std::string& text) {
    KOTRIL_FormLogin* dialog = _dialogLogin.Get();
    if (!dialog) return;
    GameObject* g = Instantiate(_messageBoxTemplate, dialog->GetGameObject());
    KOTRIL_FormMessageBox* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) return;
    box->setText(text);
    box->setCaption("Login error");
    // Answered with OK alone, which gives the dialog its buttons back.
    if (box->_buttonChiudi) box->_buttonChiudi->SetActive(false);
    box->OnOK.Add(this, &TestLogin::HandleOK);
    g->transform.SetLocalPosition({0, 0, 0});
    // Comes last, when the box exists and its OK is wired: disabled any earlier, the dialog would
    // stay locked if the box could not be made.
    dialog->Disable();
}

void TestLogin::HandleOK() {
    if (KOTRIL_FormLogin* dialog = _dialogLogin.Get()) dialog->Enable();
}
