#pragma once
// Developer scene "TestLogin": the test login dialog on the standard controls; each outcome opens the
// test message box.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class LoginTestScene : public Component {
public:
    static void Build();
    static void Register();
    // The message box with its "labelCaption/Title" and "Text" children.
    static Template MessageBox();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(const std::string& caption, const std::string& text);
    void HandleLogin(std::string user, std::string pass);
    void HandleRegister() { Show("Register", "Registration is not part of this test."); }
    void HandleMissingUser() { Show("Login", "Type a user name."); }
    void HandleMissingPassword() { Show("Login", "Type a password."); }
    void HandleBoxOK();
};
