/*
 * One base class holds the parts, the two answer events and the press guard, and three empty
 * subclasses give each prompt a component type of its own. Behaviour changed in the base changes
 * for all three.
 */
#pragma once
// The three yes/no boxes of the social-network prompts; only the logout one is shown (settings).
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Sprite;
class TextMesh;

class KOTRIL_FormMessageBoxSocial : public Component {
public:
    using DelegateButtonOK = Event<>;
    using DelegateButtonNO = Event<>;
    DelegateButtonOK OnOK;
    DelegateButtonNO OnNO;
    Ref<Sprite> _skin;
    Ref<Sprite> _button;
    Ref<TextMesh> _buttonText;
    Ref<TextMesh> _caption;
    Ref<TextMesh> _text;
    Ref<Sprite> _avatar;

    void Priority(int p);
    void setCaption(const std::string& text);
    void setText(const std::string& text);
    void DisableBackground();
    void DisableAvatar();
    void OK();
    void NO();

private:
    // Set by the first OK or NO and never cleared.
    bool _pressed = false;
};

// Separate types let a component lookup by type tell the prompts apart.
class KOTRIL_FormMessageBoxFacebook : public KOTRIL_FormMessageBoxSocial {};
class KOTRIL_FormMessageBoxFacebookLogin : public KOTRIL_FormMessageBoxSocial {};
class KOTRIL_FormMessageBoxFacebookLogout : public KOTRIL_FormMessageBoxSocial {};
