/*
 * Carries password recovery from the secret question to the server's reply. SetQuestion has to
 * come first, since it stores the user name that is posted along with the answer. ButtonOnOK then
 * takes the typed answer and starts a routine that sends both and reads the XML reply. The routine
 * ends by raising OnOK with the password or OnError, or in silence if the form has gone meanwhile.
 */
#include "accounts/form_recover_password.h"

#include <algorithm>
#include <cctype>

#include "accounts/form_register.h"
#include "accounts/virtual_keyboard.h"
#include "foundation/urls.h"
#include "platform/engine/log.h"
#include "platform/formats/number.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/text_input.h"
#include "platform/toolkit/text_mesh.h"
#include "server/request.h"

std::optional<std::string> KOTRIL_FormRecoverPassword::QuestionText(const std::string& number) {
    const Parsed<int> n = Number::ParseInt(number);
    // Question numbers start at 1 and the array at 0, so "3" picks element 2; "0", "4" or text
    // that is no number gives nothing instead of an index out of range.
    if (!n.Ok() || n.value < 1 || n.value > 3) return std::nullopt;
    return KOTRIL_FormRegister::_sercretQuestion[static_cast<std::size_t>(n.value - 1)];
}

void KOTRIL_FormRecoverPassword::SetQuestion(const std::string& question, const std::string& user) {
    _domandaText = question;
    if (_domanda) _domanda->text = question;
    _textUser = user;
}

void KOTRIL_FormRecoverPassword::ButtonOnOK() {
    // One answer at a time: a second press while the request runs is ignored.
    if (KOTRIL_VirtualKeyboard::IsVisible() || _busy) return;
    std::string answer = _risposta ? _risposta->Text() : "";
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char above 127 may become.
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    _rispostaText = answer;
    _busy = true;
    StartRoutine(__checkAnswer(Ref<KOTRIL_FormRecoverPassword>(this)));
}

Routine KOTRIL_FormRecoverPassword::__checkAnswer(Ref<KOTRIL_FormRecoverPassword> self) {
    co_await EndOfFrame();
    HttpTransfer transfer =
        KOTRIL_Request::Post(KOTRIL_Urls::kRecoverPassword,
                             {{"username", self->_textUser}, {"secret_answer", self->_rispostaText}});
    co_await *transfer;
    // The form may be destroyed while the transfer runs, so no member may be touched before this
    // test.
    if (!self) co_return;
    // Cleared before either event is raised, so a handler already finds the form ready for another
    // attempt.
    self->_busy = false;
    const RequestReply reply = KOTRIL_Request::ReplyOf(transfer);
    if (reply.error) {
        Log::Error(*reply.error);
        self->OnError.Raise();
        co_return;
    }
    // The reply is not logged: it carries the password.
    const auto doc = XmlDocument::Parse(reply.text);
    pugi::xml_node recover = doc ? doc->Root().child("recover") : pugi::xml_node();
    const bool isResult = doc && std::string(doc->Root().name()) == "result";
    const std::optional<std::string> password = XmlAttr::Text(recover, "password");
    if (!isResult || !recover || !password) {
        self->OnError.Raise();
        co_return;
    }
    self->_password = *password;
    self->OnOK.Raise(*password);
}
