#pragma once
// The sale dialog of the international edition: the card's coin value with a preview of the card, and a
// second confirmation before it reports yes. It never destroys itself: the deck screen does.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_manager.h"

class Sprite;
class TextMesh;
class KOTRIL_FormMessageBox;
class KOTRIL_CardEntity;
class KOTRIL_CardSpecialEntity;
class KOTRIL_CardBlackEntity;

class KOTRIL_FormSellMessageBox : public Component {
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
    Ref<TextMesh> _value;
    Ref<Sprite> _avatar;
    Ref<Sprite> _icon;
    Template _templatesMessageBox;
    Ref<GameObject> _background;
    Ref<KOTRIL_CardEntity> _card;
    Ref<KOTRIL_CardSpecialEntity> _cardSpecial;
    Ref<KOTRIL_CardBlackEntity> _cardBlack;

    void Priority(int p);
    void setValue(const std::string& value);
    void OK();
    void NO();
    void HandleMessageBox_OnOK();
    void HandleMessageBox_OnNO();
    void DisableBackground();
    void DisableAvatar();
    KOTRIL_FormMessageBox* MessageBox() const { return _messageBox.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CloseMessageBox();
    Ref<KOTRIL_FormMessageBox> _messageBox;
};
