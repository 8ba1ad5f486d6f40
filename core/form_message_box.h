#pragma once
// The modal message box: caption, text, buttons; a press raises its event, then the box destroys itself.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Sprite;
class TextMesh;
class KOTRIL_CardEntity;

class KOTRIL_FormMessageBox : public Component {
public:
    using DelegateButtonOK = Event<>;
    using DelegateButtonNO = Event<>;
    using DelegateButtonCHIUDI = Event<>;
    // Text numbers of the boxes' button captions.
    static constexpr int kTextOK = 27000;
    static constexpr int kTextYes = 27001;
    static constexpr int kTextNo = 27002;
    static constexpr int kTextExit = 27003;
    // Text numbers of the captions of a failure told and of a store's failure.
    static constexpr int kTextError = 27410;
    static constexpr int kTextStoreError = 27411;
    DelegateButtonOK OnOK;
    DelegateButtonNO OnNO;
    DelegateButtonCHIUDI OnCHIUDI;

    Ref<Sprite> _skin;
    Ref<Sprite> _button;
    Ref<TextMesh> _buttonText;
    Ref<Sprite> _buttonNo;
    Ref<TextMesh> _buttonNoText;
    Ref<Sprite> _buttonLink;
    Ref<TextMesh> _buttonLinkText;
    Ref<Sprite> _buttonEsciGfx;
    Ref<TextMesh> _buttonEsciText;
    Ref<GameObject> _buttonEsci;
    Ref<GameObject> _buttonChiudi;
    Ref<TextMesh> _caption;
    Ref<TextMesh> _text;
    Ref<Sprite> _avatar;
    Ref<Component> _card;
    std::string _link;
    Ref<GameObject> notifica;

    // The hall's usual error box (caption "Login failed" and the error) over the current scene, for a
    // screen whose error event has no box of its own; OK closes it.
    static KOTRIL_FormMessageBox* ShowError(const std::string& text);

    void Priority(int p);
    void setCaption(const std::string& text);
    void setText(const std::string& text);
    void SetTextButton(const std::string& text);
    void OK();
    void NO();
    void CHIUDI();
    void OpenLink();
    void DisableOK();
    // One answer: the NO button hidden and OK in the middle, at its own height.
    void HideNO();
    void DisableAvatar();
    void ChangeAvatar(const std::string& frame, float scale);
    void DisableBackground();

private:
    // One press per box: a second press in the same frame (the box is only gone at its end) is ignored.
    bool Press();
    bool _pressed = false;
};
