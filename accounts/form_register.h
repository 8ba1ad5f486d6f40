#pragma once
// The registration form: user name, password, one of three secret questions with its answer, and a consent
// tick. Register checks the values in a fixed order and hands the account on through OnRegister.
#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class DropDown;
class KOTRIL_FormMessageBox;
class TextInput;

class KOTRIL_FormRegister : public Component {
public:
    static inline const std::array<std::string, 3> _sercretQuestion{
        "Nome del tuo animale domestico", "Nome della tua prima scuola", "Nome del tuo migliore amico/a"};
    using DelegateRegister = ClassEvent<std::string, std::string, int, std::string>;
    using DelegateExit = ClassEvent<>;
    static inline DelegateRegister OnRegister;
    static inline DelegateExit OnExit;

    Template _messageBoxTemplate;
    Template _attendereTemplate;
    Ref<TextInput> _username;
    Ref<TextInput> _password;
    Ref<DropDown> _secretQuestion;
    Ref<TextInput> _rispostaSegreta;
    Ref<GameObject> _buttonRegiter;
    Ref<GameObject> _buttonCancel;
    Ref<KOTRIL_FormMessageBox> _messageBox;
    Ref<GameObject> _attendere;
    bool checkGDPR = false;

    // The first failed check's message, or empty when the values pass.
    static std::string Check(const std::string& user, const std::string& pass, const std::string& answer);

    void Register();
    void Exit();
    void CheckPressed() { checkGDPR = !checkGDPR; }
    void HandleMessageBox_OnOK();
    void HandleOnRegisterError(std::string text);

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowBox(const std::string& text, int priority);
    void SetButtons(bool on);
    void SetInputs(bool on);
};
