#pragma once
// The settings panel's social-network section: its logout control asks the question and, on either answer,
// gives the section back. No account is changed.
#include "platform/engine/component.h"
#include "platform/engine/scene_manager.h"

class KOTRIL_FormMessageBoxFacebookLogout;

class KOTRIL_FormMore : public Component {
public:
    Template _messageBoxFacebookLogout;  // the logout question
    Ref<KOTRIL_FormMessageBoxFacebookLogout> _messageBox;

    // The touch items of the direct children, on or off.
    void Enable();
    void Disable();
    void OnConnect() {}
    void OnDisconnect();

private:
    void HandleQuestion_OnAnswer();
    void SetButtons(bool on);
};
