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

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The fields' placeholders, once the text table is read (the scene may make it when it starts).
    static Routine Placeholders();
    void Show(const std::string& caption, const std::string& text);
    void HandleLogin(std::string user, std::string pass);
    void HandleRegister();
    void HandleMissingUser();
    void HandleMissingPassword();
    void HandleBoxOK();
};
