#pragma once
// The card-code form: hands the typed code to whoever listens. Nothing in the game opens it yet.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextInput;

class KOTRIL_FormRegisterCard : public Component {
public:
    using DelegateRegisterCard = Event<std::string>;
    using DelegateClose = Event<>;
    DelegateRegisterCard OnRegisterCard;
    DelegateClose OnClose;
    Ref<TextInput> _code;

    void OnRegister();
    void OnExit();
};
