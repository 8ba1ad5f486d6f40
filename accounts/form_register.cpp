/*
 * Takes a new account from typed text to the OnRegister event and shows what went wrong on the
 * way. Register reads the fields, lets Check judge them, and either opens an error box or locks
 * the buttons, puts up the wait object and raises the event. A server error comes back through
 * HandleOnRegisterError, which swaps the wait object for an error box. Closing the box, by OK or
 * by its close button, unlocks the form again.
 */
#include "accounts/form_register.h"

#include "accounts/bad_words.h"
#include "accounts/virtual_keyboard.h"
#include "core/form_message_box.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/whole_match.h"
#include "platform/toolkit/box_collider.h"
#include "platform/toolkit/drop_down.h"
#include "platform/toolkit/text_input.h"
#include "server/server_callback.h"

namespace {
// Inside the brackets the bar is an ordinary character, so letters, digits, braces, bars and
// underscores pass. The star also accepts empty text, which is why Check looks for empty values
// first.
const char* const kNamePattern = "^[a-zA-Z0-9|{|}|_]*$";
const char* const kAnswerPattern = "^[a-zA-Z0-9|{|}|_ ]*$";
}  // namespace

std::string KOTRIL_FormRegister::Check(const std::string& user, const std::string& pass,
                                       const std::string& answer) {
    // The first failure returns, so the order decides the message: user "a b" with password "c d"
    // reports only the user name.
    if (user.empty() || pass.empty() || answer.empty()) return "Completare tutti i campi!";
    // Whole-text matching: a trailing line feed or any control character is refused.
    if (!WholeMatch(user, kNamePattern)) return "Caratteri non validi dentro lo user!";
    if (!WholeMatch(pass, kNamePattern)) return "Caratteri non validi dentro la password!";
    if (!WholeMatch(answer, kAnswerPattern)) return "Caratteri non validi dentro la risposta segreta!";
    if (!KOTRIL_BadWords::Validate(user)) return "Parole non consentite dentro username!";
    return {};
}

void KOTRIL_FormRegister::Register() {
    // Nothing is sent without the consent tick, while the virtual keyboard is up, or while an
    // earlier box still waits to be closed.
    if (!checkGDPR || KOTRIL_VirtualKeyboard::IsVisible() || _messageBox) return;
    const std::string user = _username ? _username->Text() : "";
    const std::string pass = _password ? _password->Text() : "";
    const int index = _secretQuestion ? _secretQuestion->Value() : 0;
    const std::string answer = _rispostaSegreta ? _rispostaSegreta->Text() : "";
    Log::Info("User: " + user);
    Log::Info("Index question: " + std::to_string(index));
    const std::string message = Check(user, pass, answer);
    if (!message.empty()) {
        ShowBox(message, -1);
        return;
    }
    SetButtons(false);
    // The wait object is up before the event is raised, so an error reported from inside a handler
    // already finds it to remove.
    if (GameObject* wait = Instantiate(_attendereTemplate, GetGameObject())) {
        wait->SetActive(true);
        _attendere = Ref<GameObject>(wait);
    }
    OnRegister.Raise(user, pass, index, answer);
}

void KOTRIL_FormRegister::Exit() {
    if (KOTRIL_VirtualKeyboard::IsVisible()) return;
    OnExit.Raise();
}

void KOTRIL_FormRegister::HandleMessageBox_OnOK() {
    if (KOTRIL_VirtualKeyboard::IsVisible()) return;
    // Undoes both locks, the fields from ShowBox and the buttons from Register, so it serves a
    // failed check and a server error alike.
    SetInputs(true);
    SetButtons(true);
    if (_messageBox) Object::Destroy(_messageBox->GetGameObject());
    _messageBox = {};
    if (_attendere) Object::Destroy(_attendere.Get());
    _attendere = {};
}

void KOTRIL_FormRegister::HandleOnRegisterError(std::string text) {
    if (_attendere) Object::Destroy(_attendere.Get());
    _attendere = {};
    ShowBox(text, 1);
}

void KOTRIL_FormRegister::OnEnable() {
    // This event is static and outlives the form, so OnDisable has to remove the handler again.
    KOTRIL_ServerCallback::OnRegisterError.Add(this, &KOTRIL_FormRegister::HandleOnRegisterError);
    SetButtons(true);
}

void KOTRIL_FormRegister::OnDisable() {
    if (_attendere) Object::Destroy(_attendere.Get());
    _attendere = {};
    KOTRIL_ServerCallback::OnRegisterError.Remove(this, &KOTRIL_FormRegister::HandleOnRegisterError);
}

void KOTRIL_FormRegister::ShowBox(const std::string& text, int priority) {
    GameObject* g = Instantiate(_messageBoxTemplate, GetGameObject());
    KOTRIL_FormMessageBox* box = g ? g->GetComponent<KOTRIL_FormMessageBox>() : nullptr;
    if (!box) {
        Log::Error("registration form: no message box template; " + text);
        return;
    }
    g->SetActive(true);
    _messageBox = Ref<KOTRIL_FormMessageBox>(box);
    // A negative priority leaves the box's own setting alone: failed checks pass -1, server errors
    // pass 1.
    if (priority >= 0) box->Priority(priority);
    box->OnOK.Add(this, &KOTRIL_FormRegister::HandleMessageBox_OnOK);
    // Its close gives the form back as OK does.
    box->OnCHIUDI.Add(this, &KOTRIL_FormRegister::HandleMessageBox_OnOK);
    box->setCaption("Errore");
    box->setText(text);
    SetInputs(false);
}

void KOTRIL_FormRegister::SetButtons(bool on) {
    for (GameObject* g : {_buttonRegiter.Get(), _buttonCancel.Get()})
        if (g)
            if (auto* box = g->GetComponent<BoxCollider>()) box->SetEnabled(on);
}

void KOTRIL_FormRegister::SetInputs(bool on) {
    if (_username) _username->SetInputEnabled(on);
    if (_password) _password->SetInputEnabled(on);
    if (_secretQuestion) _secretQuestion->SetInputEnabled(on);
    // The answer field is deactivated as a whole object, while the other three only stop taking
    // input.
    if (_rispostaSegreta) _rispostaSegreta->GetGameObject()->SetActive(on);
}
