#pragma once
// The small parts of the match screen: name labels, the Share and Continue buttons, the fading copy of
// the experience text, the error panel and the empty player component.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TextMesh;
class Sprite;
class TouchItem;

class KOTRIL_UpdateGameLocalName : public Component {
public:
    Ref<TextMesh> _text;
    void Start() override;
    void Update() override;
};

class KOTRIL_UpdateGameRemoteName : public Component {
public:
    Ref<TextMesh> _text;
    void Start() override;
    void Update() override;
};

class KOTRIL_GameShareAndContinue : public Component {
public:
    CallbackList OnShare;
    CallbackList OnContinue;
    Ref<TouchItem> _itemShare;
    Ref<TouchItem> _itemContinue;

    void CallShare();
    void CallContinue();
    void Enable();

private:
    void SetButtons(bool on);
};

class KOTRIL_ResultExperience : public Component {
public:
    Ref<TextMesh> _textToClone;
    void OnEnable() override;
    void CreateClone();
};

class KOTRIL_GameError : public Component {
public:
    // Nothing sets the instance, so this reads none; Text is only reachable on a held panel.
    static KOTRIL_GameError* Instance() { return _instance.Get(); }
    Ref<TextMesh> _textError;
    Ref<GameObject> _background;
    void Text(const std::string& text);

private:
    static inline Ref<KOTRIL_GameError> _instance;
};

class KOTRIL_GamePlayer : public Component {};
