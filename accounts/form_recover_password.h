#pragma once
// The password recovery form: shows the secret question and sends the typed answer. The server returns the
// password only for the right answer; the reply is never logged.
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextInput;
class TextMesh;

class KOTRIL_FormRecoverPassword : public Component {
public:
    using DelegateOnOK = Event<std::string>;
    using DelegateOnError = Event<>;
    DelegateOnOK OnOK;
    DelegateOnError OnError;

    Ref<TextInput> _risposta;
    Ref<TextMesh> _domanda;
    std::string _domandaText;
    std::string _rispostaText;
    std::string _password;
    std::string _textUser;

    const std::string& Domanda() const { return _domandaText; }
    const std::string& Risposta() const { return _rispostaText; }
    bool Busy() const { return _busy; }

    // The question text for a question number from the server (1 to 3), or nothing.
    static std::optional<std::string> QuestionText(const std::string& number);

    void SetQuestion(const std::string& question, const std::string& user);
    void ButtonOnOK();

private:
    static Routine __checkAnswer(Ref<KOTRIL_FormRecoverPassword> self);
    bool _busy = false;
};
