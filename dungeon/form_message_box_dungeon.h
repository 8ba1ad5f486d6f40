#pragma once
// The dungeon's two message boxes: the maze's yes/no box, and the board's dialog for a begun mission, which
// also offers to erase it. OK and NO raise their event and then destroy the box; ERASE leaves the box to
// the board, which replaces it by the confirmation.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Sprite;
class TextMesh;

class KOTRIL_FormMessageBoxDungeon : public Component {
public:
    using DelegateButtonOK = Event<>;
    using DelegateButtonNO = Event<>;
    DelegateButtonOK OnOK;
    DelegateButtonNO OnNO;

    Ref<Sprite> _skin;
    Ref<Sprite> _buttonYES;
    Ref<Sprite> _buttonNO;
    Ref<TextMesh> _buttonText;
    Ref<TextMesh> _caption;
    Ref<TextMesh> _text;
    Ref<Sprite> _avatar;

    void Priority(int p);
    // Only the yes button, moved to the middle at its own height.
    void hideNO();
    void setCaption(const std::string& text);
    void setText(const std::string& text);
    void setTextButtonYes(const std::string& text);
    void OK();
    void NO();
    void DisableBackground();
    void DisableAvatar();

private:
    bool _pressed = false;
};

class KOTRIL_FormMessageBoxDungeonEraseMission : public Component {
public:
    using DelegateButtonOK = Event<>;
    using DelegateButtonNO = Event<>;
    DelegateButtonOK OnOK;
    DelegateButtonNO OnNO;
    DelegateButtonNO OnERASE;

    Ref<GameObject> _buttonEsci;  // hidden until DisableOK
    Ref<Sprite> _skin;
    Ref<Sprite> _button;
    Ref<Sprite> _buttonNo;
    Ref<TextMesh> _buttonText;
    Ref<TextMesh> _caption;
    Ref<TextMesh> _text;
    Ref<Sprite> _avatar;

    void ChangeAvatar(const std::string& frame);
    void Priority(int p);
    void setCaption(const std::string& text);
    void setText(const std::string& text);
    void SetTextButton(const std::string& text);
    void DisableOK();
    void OK();
    void NO();
    void ERASE();
    void DisableBackground();
    void DisableAvatar();

private:
    bool _pressed = false;
};
