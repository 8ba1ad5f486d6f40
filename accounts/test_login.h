#pragma once
// Developer scene: the login dialog, whose missing-field errors open a message box that locks the
// dialog's buttons until its OK is pressed.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_FormLogin;

class TestLogin : public Component {
public:
    Ref<GameObject> _canvas;
    Template _dialogLoginTemplate;
    Template _messageBoxTemplate;
    Ref<KOTRIL_FormLogin> _dialogLogin;

    void Start() override;
    void OnDestroy() override;

private:
    void HandleMissingUser();
    void HandleMissingPassword();
    void HandleOK();
    void ShowError(const std::string& text);
};
