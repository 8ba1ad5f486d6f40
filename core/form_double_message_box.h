#pragma once
// The yes/no question that asks a second confirmation in a general box before it reports yes. The
// question box never destroys itself: the screen's handlers do.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class Sprite;
class TextMesh;
class KOTRIL_FormMessageBox;

class KOTRIL_FormDoubleMessageBox : public Component {
public:
    using DelegateButtonOK = Event<>;
    using DelegateButtonNO = Event<>;
    DelegateButtonOK OnOK;
    DelegateButtonNO OnNO;

    Ref<Sprite> _skin;
    Ref<Sprite> _buttonYes;
    Ref<Sprite> _buttonNo;
    Ref<TextMesh> _buttonYesText;
    Ref<TextMesh> _buttonNoText;
    Ref<TextMesh> _caption;
    Ref<TextMesh> _text;
    Ref<Sprite> _avatar;
    Template _confirmation;
    Ref<Component> _card;

    void Priority(int p);
    void setCaption(const std::string& text);
    void setText(const std::string& text);
    void OK();
    void NO();
    void DisableBackground();
    void DisableAvatar();
    KOTRIL_FormMessageBox* MessageBox() const { return _messageBox.Get(); }

protected:
    void Awake() override;

private:
    void ConfirmOK();
    void ConfirmNO();
    void CloseConfirmation();
    Ref<KOTRIL_FormMessageBox> _messageBox;
    Ref<GameObject> _background;
};
